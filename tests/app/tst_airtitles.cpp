/*
 * Checks which titles AirTitles sends on and that it passes each call to the log behind it. Each
 * data row sends one item through start, pause and end. The titles the callback received are then
 * compared with the row, and the lines in RecordingLog with the three calls made.
 */
#include "app/AirTitles.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the as-run log is told, one line each.
class RecordingLog : public IAirLog
{
public:
    void itemStarted(Air::Slot slot, const Air::Item& item) override
    {
        // The title is filled in last, so a percent sign in it cannot be taken for a place marker.
        lines << u"start %1 %2"_s.arg(static_cast<int>(slot)).arg(item.title);
    }
    void itemEnded(Air::Slot slot, Air::End endedBy) override
    {
        lines << u"end %1 %2"_s.arg(static_cast<int>(slot)).arg(static_cast<int>(endedBy));
    }
    void showPaused(bool paused) override { lines << u"paused %1"_s.arg(paused); }

    QStringList lines;
};

} // namespace

class TestAirTitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The values of each row have to follow the order of the columns, and QFETCH finds them by
    // column name.
    void titleOfEachItem_data()
    {
        QTest::addColumn<Air::Slot>("slot");
        QTest::addColumn<Air::Kind>("kind");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        // "artist|title" sent; null: nothing.
        QTest::addColumn<QString>("sent");
        QTest::newRow("track") << Air::Slot::Track << Air::Kind::Track << u"Die Ärzte"_s
                               << u"Schrei nach Liebe"_s << u"/m/a.mp3"_s
                               << u"Die Ärzte|Schrei nach Liebe"_s;
        QTest::newRow("track without artist") << Air::Slot::Track << Air::Kind::Track << QString()
                                              << u"Intro"_s << u"/m/intro.mp3"_s << u"|Intro"_s;
        QTest::newRow("tagged jingle") << Air::Slot::Jingle << Air::Kind::Jingle << u"Radio"_s
                                       << u"Jingle"_s << u"/j/j.ogg"_s << u"Radio|Jingle"_s;
        // Without a title the file name stands in, less its folder and suffix: /j/Morning
        // Jingle.ogg gives "Morning Jingle".
        QTest::newRow("jingle without tags, by its name")
            << Air::Slot::Jingle << Air::Kind::Jingle << QString() << QString()
            << u"/j/Morning Jingle.ogg"_s << u"|Morning Jingle"_s;
        QTest::newRow("station ID file") << Air::Slot::Jingle << Air::Kind::StationId << QString()
                                         << QString() << u"/j/Station ID.mp3"_s << u"|Station ID"_s;
        // The same kind as the row above, but spoken in the voice slot: nothing is sent although
        // the item has a title.
        QTest::newRow("spoken station ID") << Air::Slot::Voice << Air::Kind::StationId << QString()
                                           << u"Hier ist Radio Vandrel"_s << QString() << QString();
        QTest::newRow("time call") << Air::Slot::Voice << Air::Kind::TimeCall << QString()
                                   << u"Es ist 20 Uhr"_s << QString() << QString();
    }
    void titleOfEachItem()
    {
        QFETCH(Air::Slot, slot);
        QFETCH(Air::Kind, kind);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, location);
        QFETCH(QString, sent);

        RecordingLog log;
        QStringList titles;
        AirTitles air(log,
                      [&titles](const QString& a, const QString& t) { titles << a + u'|' + t; });
        Air::Item item;
        item.kind = kind;
        item.artist = artist;
        item.title = title;
        item.location = location;
        air.itemStarted(slot, item);
        // Neither the pause nor the end may send a title again; a second entry in titles would
        // fail the comparison.
        air.showPaused(true);
        air.itemEnded(slot, Air::End::Next);
        // isNull() and not isEmpty(): a null string means that no call is expected, not a call
        // with empty text.
        QCOMPARE(titles, sent.isNull() ? QStringList() : QStringList{sent});
        // The log hears all of it, in order.
        const int s = static_cast<int>(slot);
        // The log gets the item's own title, not the one made from the file name: for the untagged
        // jingle the start line ends in an empty title.
        QCOMPARE(log.lines, (QStringList{u"start %1 %2"_s.arg(s).arg(title), u"paused 1"_s,
                                         u"end %1 %2"_s.arg(s).arg(int(Air::End::Next))}));
    }
};

QTEST_GUILESS_MAIN(TestAirTitles)
#include "tst_airtitles.moc"
