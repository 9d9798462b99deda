// The as-run log: what aired through a show in simulated time, its records, and its day files.
#include "ClockedPlayer.h"
#include "FakeClock.h"
#include "SequencerFakes.h"
#include "TimedSpeech.h"

#include "app/AsRunLog.h"
#include "locations/EntryFolder.h"
#include "platform/ISpeechCharacter.h"
#include "player/AsRunCsv.h"
#include "player/PlayerSlot.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "player/Transport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

// In seconds of the simulated clock; a track that plays out is therefore recorded as 20.0.
constexpr double trackLength = 20;

// A playlist of five tracks, the second of which cannot be opened, with the log writing into a
// folder of its own.
struct Show
{
    Show()
    {
        seq.attach(playlist, values, folder);
        // The callback swaps the decks behind mp1 and mp3, so either deck can be the one on air.
        // That is why lengths, failing files and tags are given to both decks alike.
        seq.setShowPlayers(jingle, mp3, [this] { PlayerSlot::swap(mp1, mp3); });
        for (const char* name : {"A - One", "B - Two", "C - Three", "D - Four", "E - Five"}) {
            const QString path = u"/m/"_qs + QString::fromLatin1(name) + u".mp3"_qs;
            playlist.add(QString::fromLatin1(name), path);
            for (ClockedPlayer* deck : {&deckA, &deckB}) {
                deck->lengths[path] = trackLength;
                if (path.contains(u"Two"))
                    deck->failingFiles << path;
            }
        }
        // Only the first track has tags; the others get artist and title from their list name, "C
        // - Three" becoming the title "Three". The comma and the quotes in this title make the log
        // quote the field.
        for (ClockedPlayer* deck : {&deckA, &deckB}) {
            const QString first = u"/m/A - One.mp3"_qs;
            deck->artists[first] = u"Die Ärzte"_qs;
            deck->titles[first] = u"Schrei nach Liebe, \"live\""_qs;
            deck->otherTags[first].album = u"Das ist nicht die ganze Wahrheit"_qs;
            deck->otherTags[first].isrc = u"DEA118900001"_qs;
        }
        jingle.lengths[u"/j/one.wav"_qs] = 5;
        // 13:59:30 in Berlin. The first track ends at 13:59:50, so the hour changes during the
        // tracks after it, which gives the time call its 14 o'clock.
        clock.setWallTime(QDateTime(QDate(2024, 1, 1), QTime(12, 59, 30), QTimeZone::utc()));
        // The first callback reads the member on whenever it is called, so a test can switch the
        // log off after Show is built. Both callbacks hold this, so a Show must stay where it was
        // made.
        log = std::make_unique<AsRunLog>(
            clock, dir.path(), [this] { return on; }, [this](const QString& m) { failures << m; });
        seq.setAirLog(log.get());
    }

    // Moves the simulated clock on until pred holds or limit seconds have passed. The default of
    // 200 is twice the length of five full tracks.
    bool until(const std::function<bool()>& pred, double limit = 200)
    {
        return clock.advanceUntil(pred, limit);
    }
    bool playing(const QString& name) const
    {
        return mp1.FileName() == u"/m/"_qs + name + u".mp3"_qs &&
               mp1.PlayState() == IMediaPlayer::Playing;
    }
    // The records of the day file, header first; a record's line breaks stay inside it.
    QList<QStringList> records(QDate day = QDate(2024, 1, 1)) const
    {
        // Tests call this while the log object still exists, so a line has to be in the file once
        // its item has ended. A missing file gives an empty list, without even a header.
        QFile f(AsRunCsv::dayFile(dir.path(), day));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return parse(QString::fromUtf8(f.readAll()));
    }
    // Reads CSV character by character, with quoted telling whether commas and line breaks are
    // text or separators. The field "say ""hi""" comes back as say "hi": each doubled quote adds
    // one quote and skips the second, and the last single one closes the field.
    static QList<QStringList> parse(const QString& text)
    {
        QList<QStringList> out;
        QStringList fields;
        QString cur;
        bool quoted = false;
        for (qsizetype k = 0; k < text.size(); ++k) {
            const QChar ch = text.at(k);
            if (quoted) {
                if (ch == u'"' && k + 1 < text.size() && text.at(k + 1) == u'"') {
                    cur += u'"';
                    ++k;
                } else if (ch == u'"') {
                    quoted = false;
                } else {
                    cur += ch;
                }
            } else if (ch == u'"') {
                quoted = true;
            } else if (ch == u',') {
                fields << std::exchange(cur, {});
            } else if (ch == u'\r' && k + 1 < text.size() && text.at(k + 1) == u'\n') {
                // Only CR LF outside quotes ends a record. A lone CR or LF there falls through to
                // the last branch and stays in the field, so a wrong line ending shows up in the
                // comparison.
                fields << std::exchange(cur, {});
                out << std::exchange(fields, {});
                ++k;
            } else {
                cur += ch;
            }
        }
        // Text after the last CR LF is a record cut short. It is kept, followed by a marker record
        // of one field, which summary() turns into "bad", so a half-written line cannot pass for a
        // whole one.
        if (!cur.isEmpty() || !fields.isEmpty())
            out << (fields << cur) << QStringList{u"<unended>"_qs};
        return out;
    }

    // Members are built in this order and destroyed in reverse: the clock comes before the players
    // that take it, the decks before their slots, and seq and transport after what they are given.
    // The log is destroyed first, while the clock and the folder still exist.
    QTemporaryDir dir;
    ShowState s;
    EntryFolder folder{QDir::currentPath()};
    FakeClock clock;
    ClockedPlayer deckA{clock};
    ClockedPlayer deckB{clock};
    ClockedPlayer jingle{clock};
    PlayerSlot mp1{deckA};
    PlayerSlot mp3{deckB};
    TimedSpeech spk{clock};
    FakeDisplay display;
    FakePlaylist playlist;
    FakeValues values;
    Sequencer seq{s, mp1, spk, display, clock};
    Transport transport{s, seq, mp1, jingle, mp3, spk, display};
    bool on = true;
    QStringList failures;
    std::unique_ptr<AsRunLog> log;
};

// kind, title, seconds played and ended_by of each record after the header.
QStringList summary(const QList<QStringList>& records)
{
    QStringList out;
    // mid(1) skips the header. A record without exactly 11 columns becomes "bad" instead of being
    // indexed past its end.
    for (const QStringList& r : records.mid(1))
        out << (r.size() == 11 ? QStringList{r[3], r[5], r[2], r[10]}.join(u'|') : u"bad"_qs);
    return out;
}

} // namespace

class TestAsRunLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // One hour east of UTC in winter.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ again. It has to happen before the tests compare local
        // times, which are written for Berlin.
        tzset();
    }

    void field_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"Schrei nach Liebe"_qs << u"Schrei nach Liebe"_qs;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("umlauts as they are") << u"Die Ärzte"_qs << u"Die Ärzte"_qs;
        QTest::newRow("comma") << u"Earth, Wind"_qs << u"\"Earth, Wind\""_qs;
        QTest::newRow("quotes doubled") << u"say \"hi\""_qs << u"\"say \"\"hi\"\"\""_qs;
        // A single LF, or a single CR in the next row, is enough to need quotes, and it stays
        // unchanged inside them.
        QTest::newRow("newline") << u"one\ntwo"_qs << u"\"one\ntwo\""_qs;
        QTest::newRow("carriage return") << u"one\rtwo"_qs << u"\"one\rtwo\""_qs;
    }

    void field()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(AsRunCsv::field(text), expected);
    }

    void recordHasItsColumnsInLocalTimeAndUtc()
    {
        Air::Item item;
        item.kind = Air::Kind::StationId;
        item.title = u"a, \"b\"\nc"_qs;
        item.location = u"/j/id.wav"_qs;
        // A summer date, so the local time is two hours ahead: 10:00:05Z is written as
        // 12:00:05+02:00, where the winter shows have +01:00.
        const QDateTime start(QDate(2024, 7, 1), QTime(10, 0, 5), QTimeZone::utc());
        const QString line = AsRunCsv::line(item, start, 3.5, Air::End::PauseStop);
        QCOMPARE(line, u"2024-07-01T12:00:05+02:00,2024-07-01T10:00:05Z,3.5,station-id,,"
                       u"\"a, \"\"b\"\"\nc\",,,/j/id.wav,,pause-stop\r\n"_qs);
        QCOMPARE(AsRunCsv::header(), u"start_local,start_utc,seconds_played,kind,artist,title,"
                                     u"album,isrc,location,announced_text,ended_by\r\n"_qs);
    }

    void showWithTransportCommands()
    {
        Show r;
        r.values.jingles = {u"/j/one.wav"_qs};
        r.values.settings.timeCall = u"It is {time}"_qs;
        r.seq.Play();
        // Waits for the third track because the second cannot be opened; it still gets a record,
        // with 0.0 seconds and "error".
        QVERIFY(r.until([&] { return r.playing(u"C - Three"_qs); }));
        r.clock.advance(4);
        r.transport.Next();
        QVERIFY(r.until([&] { return r.playing(u"D - Four"_qs); }));
        r.clock.advance(6);
        r.transport.Previous();
        QVERIFY(r.until([&] { return r.playing(u"C - Three"_qs); }));
        r.clock.advance(3);
        r.transport.Stop();
        // After Stop the same track starts again from its beginning and gets a record of its own:
        // "Three" is logged with 3.0 seconds for the stopped run and 20.0 for this one.
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"D - Four"_qs); }));
        r.clock.advance(2);
        r.transport.Pause();
        r.clock.advance(2);
        // A stop during a pause is logged as "pause-stop", not "stop", and the 2 seconds paused
        // are left out: "Four" has 2.0, not 4.0.
        r.transport.Stop();
        // Longer than a track, so anything still running after the stop would add a record and
        // fail the comparison.
        r.clock.advance(30);

        // Each line is written as its item ends; a jingle plays out under the next track.
        const QList<QStringList> records = r.records();
        QCOMPARE(summary(records), (QStringList{
                                       u"track|Schrei nach Liebe, \"live\"|20.0|end"_qs,
                                       u"track|Two|0.0|error"_qs,
                                       u"jingle||5.0|end"_qs,
                                       u"jingle||5.0|end"_qs,
                                       u"track|Three|4.0|next"_qs,
                                       u"time-call||1.0|end"_qs,
                                       u"track|Four|6.0|previous"_qs,
                                       u"track|Three|3.0|stop"_qs,
                                       u"track|Three|20.0|end"_qs,
                                       u"jingle||5.0|end"_qs,
                                       u"track|Four|2.0|pause-stop"_qs,
                                   }));
        QCOMPARE(
            records.at(1),
            (QStringList{u"2024-01-01T13:59:30+01:00"_qs, u"2024-01-01T12:59:30Z"_qs, u"20.0"_qs,
                         u"track"_qs, u"Die Ärzte"_qs, u"Schrei nach Liebe, \"live\""_qs,
                         u"Das ist nicht die ganze Wahrheit"_qs, u"DEA118900001"_qs,
                         u"/m/A - One.mp3"_qs,
                         u"Und jetzt kommt Die Ärzte mit dem super Titel Schrei nach "
                         u"Liebe, \"live\""_qs,
                         u"end"_qs}));
        QCOMPARE(records.at(3).at(8), u"/j/one.wav"_qs);
        // The time call starts with the track it is spoken before and is not in its text.
        QCOMPARE(records.at(6).at(0), records.at(7).at(0));
        // The hour is the local one: the clock is past 13:00 UTC by now, which is 14 in Berlin.
        QCOMPARE(records.at(6).at(9), u"It is 14 Uhr"_qs);
        QCOMPARE(records.at(7).at(9), u"Und jetzt kommt D mit dem super Titel Four"_qs);
        QVERIFY(r.failures.isEmpty());
    }

    void pausesAreNotPlayed()
    {
        Show r;
        r.seq.Play();
        QVERIFY(r.playing(u"A - One"_qs));
        r.clock.advance(5);
        r.transport.Pause();
        r.clock.advance(10);
        // Play after a pause goes on with the same item, so there is one record with 5 + 3 = 8.0
        // seconds; the 10 seconds between are not counted. What is on air after Next has no record
        // yet.
        r.seq.Play();
        r.clock.advance(3);
        r.transport.Next();
        QCOMPARE(summary(r.records()),
                 (QStringList{u"track|Schrei nach Liebe, \"live\"|8.0|next"_qs,
                              u"track|Two|0.0|error"_qs}));
    }

    void stationIdSoundFile()
    {
        Show r;
        r.values.settings.stationId = u"/j/id.wav"_qs;
        // The setting is text, like the others in the window; "1" makes the ID come early enough
        // to be logged before the third track plays.
        r.values.settings.stationIdEvery = u"1"_qs;
        r.jingle.lengths[u"/j/id.wav"_qs] = 4;
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"C - Three"_qs); }));
        r.transport.Stop();
        const QList<QStringList> records = r.records();
        // Searches by kind, so the test does not depend on where the ID falls among the tracks.
        const auto id = std::find_if(records.cbegin(), records.cend(), [](const QStringList& rec) {
            return rec.value(3) == u"station-id";
        });
        QVERIFY(id != records.cend());
        QCOMPARE(id->at(8), u"/j/id.wav"_qs);
        QCOMPARE(id->at(10), u"end"_qs);
    }

    void offWritesNothing()
    {
        Show r;
        r.on = false;
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"C - Three"_qs); }));
        r.transport.Stop();
        // The day file must not exist at all; one holding only a header would fail too.
        QVERIFY(!QFile::exists(AsRunCsv::dayFile(r.dir.path(), QDate(2024, 1, 1))));
    }

    // The log goes away with the third item on air, as in a crash.
    void killLeavesCompleteLines()
    {
        Show r;
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"C - Three"_qs); }));
        r.clock.advance(5);
        // The sequencer keeps a plain pointer to the log, so it is cleared before the log is
        // destroyed. The third track has no record, since a line is written only when its item
        // ends, and no "bad" entry shows that nothing was left half written.
        r.seq.setAirLog(nullptr);
        r.log.reset();
        QCOMPARE(summary(r.records()),
                 (QStringList{u"track|Schrei nach Liebe, \"live\"|20.0|end"_qs,
                              u"track|Two|0.0|error"_qs}));
    }

    void reopenedFileGetsNoSecondHeader()
    {
        Show r;
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"C - Three"_qs); }));
        r.transport.Stop();
        // The new log is built before the assignment destroys the old one. Until setAirLog()
        // below, the sequencer still points at the old log, so the show must not move on between
        // the two.
        r.log = std::make_unique<AsRunLog>(
            r.clock, r.dir.path(), [] { return true; }, nullptr);
        r.seq.setAirLog(r.log.get());
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"D - Four"_qs); }));
        r.transport.Stop();
        const QList<QStringList> records = r.records();
        QCOMPARE(records.first().first(), u"start_local"_qs);
        QCOMPARE(
            std::count_if(records.cbegin(), records.cend(),
                          [](const QStringList& rec) { return rec.first() == u"start_local"; }),
            1);
        // until() returns as soon as the track plays and the stop follows without any clock time,
        // hence 0.0 seconds.
        QCOMPARE(summary(records).last(), u"track|Four|0.0|stop"_qs);
    }

    void writeFailureIsToldOnceAndTheShowGoesOn()
    {
        Show r;
        // A folder that cannot be made: its parent is a file.
        QFile blocker(r.dir.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        r.log = std::make_unique<AsRunLog>(
            r.clock, blocker.fileName() + u"/as-run"_qs, [] { return true; },
            [&](const QString& m) { r.failures << m; });
        r.seq.setAirLog(r.log.get());
        r.seq.Play();
        QVERIFY(r.until([&] { return r.playing(u"D - Four"_qs); }));
        // Several items have ended by now and none could be written, yet only the first failure is
        // reported. The message has to contain the path, so the user can tell which folder is
        // meant.
        QCOMPARE(r.failures.size(), 1);
        QVERIFY(r.failures.first().contains(u"blocker"_qs));
    }

    void exportJoinsDaysUnderOneHeader()
    {
        QTemporaryDir dir;
        FakeClock clock;
        AsRunLog log(
            clock, dir.path(), [] { return true; }, nullptr);
        Air::Item item;
        // One item for each of three days, moving the wall clock before each start. The kind is
        // not set, so "track" in the expected records is the default of Air::Item.
        for (int day = 1; day <= 3; ++day) {
            clock.setWallTime(QDateTime(QDate(2024, 3, day), QTime(9, 0), QTimeZone::utc()));
            item.title = u"Day %1"_qs.arg(day);
            log.itemStarted(Air::Slot::Track, item);
            clock.advance(10);
            log.itemEnded(Air::Slot::Track, Air::End::End);
        }
        const QString target = dir.filePath(u"export.csv"_qs);
        // Both ends of the range are given as days: 2 March is included, 1 March is left out, and
        // 4 and 5 March, which have no records, do not make the export fail.
        QVERIFY(AsRunCsv::exportRange(dir.path(), QDate(2024, 3, 2), QDate(2024, 3, 5), target));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QStringList> records = Show::parse(QString::fromUtf8(f.readAll()));
        QCOMPARE(summary(records),
                 (QStringList{u"track|Day 2|10.0|end"_qs, u"track|Day 3|10.0|end"_qs}));
        QCOMPARE(records.first().first(), u"start_local"_qs);
        // The target's folder does not exist, so the export has to return false.
        QVERIFY(!AsRunCsv::exportRange(dir.path(), QDate(2024, 3, 2), QDate(2024, 3, 5),
                                       dir.filePath(u"none/export.csv"_qs)));
    }
};

QTEST_GUILESS_MAIN(TestAsRunLog)
#include "tst_asrunlog.moc"
