/*
 * Checks the two static functions of AnnouncementTemplate with data tables. render fills a text
 * from a map of values and gives something speakable even for a malformed text, whereas check
 * returns an empty message for a text it accepts and names the fault otherwise. An unclosed brace
 * shows the difference: render keeps it as written, check reports it.
 */
#include "player/AnnouncementTemplate.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAnnouncementTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString album = u"Und jetzt kommt {artist}[ vom Album {album}] mit {title}"_s;
        QTest::newRow("bracket kept") << album << u"Und jetzt kommt A vom Album Alb mit T"_s;
        QTest::newRow("bracket without value left out")
            << u"{artist}[ aus {year}] mit {title}"_s << u"A mit T"_s;
        QTest::newRow("one missing value drops the whole part")
            << u"{title}[, danach {next.artist} mit {next.title}]"_s << u"T"_s;
        // The inner part goes because year is empty, but that does not count against the outer
        // part, whose own artist has a value.
        QTest::newRow("nested brackets")
            << u"{title}[ von {artist}[ aus {year}]]"_s << u"T von A"_s;
        QTest::newRow("missing value outside brackets")
            << u"Jetzt {genre} {title}"_s << u"Jetzt T"_s;
        // Doubled braces are taken from the left: "{{" writes one brace, "{title}" gives T, and
        // "}}" writes the closing one.
        QTest::newRow("braces written") << u"{{{title}}} {{x}}"_s << u"{T} {x}"_s;
        QTest::newRow("unknown placeholder has no value") << u"{title}[ {bogus}]"_s << u"T"_s;
        QTest::newRow("unclosed brace stays as written") << u"{title} {artist"_s << u"T {artist"_s;
        QTest::newRow("stray bracket stays") << u"{title}] x"_s << u"T] x"_s;
        QTest::newRow("blanks run together") << u"  {title}   [{year}]  !"_s << u"T !"_s;
    }

    void render()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Both kinds of missing value occur: year is in the map but empty, while genre and
        // next.artist are not in it at all.
        const AnnouncementTemplate::Values values{{u"artist"_s, u"A"_s},
                                                  {u"title"_s, u"T"_s},
                                                  {u"album"_s, u"Alb"_s},
                                                  {u"year"_s, QString()}};
        QCOMPARE(AnnouncementTemplate::render(text, values), expected);
    }

    void check_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault"); // a part of the message; empty: accepted

        QTest::newRow("every placeholder")
            << u"{artist}{title}{album}{year}{genre}{duration}{next.artist}{next.title}"
               "{prev.artist}{prev.title}{time}{position}{count}"_s
            << QString();
        QTest::newRow("brackets and braces") << u"[{{x}} {album}] {{"_s << QString();
        QTest::newRow("unknown named") << u"Jetzt {artsit}"_s << u"\"{artsit}\""_s;
        QTest::newRow("case matters") << u"{Artist}"_s << u"\"{Artist}\""_s;
        QTest::newRow("open brace") << u"Jetzt {artist"_s << u"never closed"_s;
        QTest::newRow("lone closing brace") << u"Jetzt }"_s << u"\"}}\""_s;
        // Characters count from 1: "{title}" fills the first seven, so the bracket is character 8.
        QTest::newRow("open bracket") << u"{title}[ von {artist}"_s << u"\"[\" at character 8"_s;
        QTest::newRow("lone closing bracket") << u"{title}]"_s << u"\"]\" at character 8"_s;
        QTest::newRow("line break") << u"{title}\nmehr"_s << u"line break"_s;
    }

    void check()
    {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        const QString message = AnnouncementTemplate::check(text);
        // Accepted texts need their own branch, since contains() with an empty string is true for
        // every message.
        if (fault.isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(fault), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestAnnouncementTemplate)
#include "tst_announcementtemplate.moc"
