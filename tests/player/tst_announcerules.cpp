// When the show speaks besides the announcement, in simulated time: every n-th track, the time
// call at the turn of an hour in the local time of a zone, the station ID by tracks and by
// minutes, said or played.
#include "ClockedPlayer.h"
#include "FakeClock.h"
#include "FakeSpeechCharacter.h"
#include "SequencerFakes.h"

#include "locations/EntryFolder.h"
#include "player/AnnounceRules.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "player/Transport.h"

#include <QDir>
#include <QTest>

#include <ctime>

namespace {

constexpr double trackLength = 600;

// Every phrase is heard for one second, and noted with the time it was spoken at.
class TimedVoice : public FakeSpeechCharacter
{
public:
    explicit TimedVoice(const FakeClock& c) : clock(c) {}
    bool Speak(const QString& text) override
    {
        said << std::make_pair(clock.t, text);
        until = std::max(until, clock.t) + 1.0;
        return FakeSpeechCharacter::Speak(text);
    }
    void StopAll() override
    {
        until = 0;
        FakeSpeechCharacter::StopAll();
    }
    int Status() const override { return clock.t < until ? 1 : 0; }

    const FakeClock& clock;
    QList<std::pair<double, QString>> said;
    double until = 0;
};

// The time zone of local time, for as long as it lives.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray& zone)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

// Entry k is "Ek - Tk", a track of ten minutes.
struct Show
{
    explicit Show(int tracks = 8)
    {
        seq.attach(playlist, values, folder);
        seq.setShowPlayers(jingle, mp3, [] {});
        for (int k = 0; k < tracks; ++k) {
            const QString path = u"/m/%1.mp3"_qs.arg(k);
            playlist.add(u"E%1 - T%1"_qs.arg(k), path);
            mp1.lengths[path] = trackLength;
        }
        jingle.lengths[u"/j/id.wav"_qs] = 5;
        jingle.lengths[u"/j/one.wav"_qs] = 5;
        jingle.lengths[u"/j/two.wav"_qs] = 5;
    }

    void playToTheEnd()
    {
        seq.Play();
        QVERIFY(clock.advanceUntil([&] { return seq.liveSequences() == 0; },
                                   (trackLength + 10) * playlist.count(), 1.0));
    }

    // The entry that was playing, or had just ended, at time t: the last one opened by then.
    int entryAt(double t) const
    {
        int k = -1;
        for (const auto& [when, command] : mp1.timeline)
            if (when <= t && command.startsWith(u"FileName=/m/"))
                k = QStringView(command).sliced(12).chopped(4).toInt();
        return k;
    }

    // The phrase of entry k as it is said without a lead-in.
    static QString announcement(int k)
    {
        return u"Und jetzt kommt E%1 mit dem super Titel T%1"_qs.arg(k);
    }

    // What was said at the opening of each entry, by entry; none for one not announced.
    QMap<int, QString> saidAt() const
    {
        QMap<int, QString> out;
        for (const auto& [t, text] : spk.said)
            out.insert(entryAt(t), text);
        return out;
    }

    ShowState s;
    EntryFolder folder{QDir::currentPath()};
    FakeClock clock;
    ClockedPlayer mp1{clock};
    ClockedPlayer jingle{clock};
    ClockedPlayer mp3{clock};
    TimedVoice spk{clock};
    FakeDisplay display;
    FakePlaylist playlist;
    FakeValues values;
    Sequencer seq{s, mp1, spk, display, clock};
    Transport transport{s, seq, mp1, jingle, mp3, spk, display};
};

// The first level set at each opening of an entry, by entry.
QMap<int, long> levelAtOpen(const ClockedPlayer& mp)
{
    QMap<int, long> out;
    for (const auto& [t, command] : mp.timeline) {
        if (!command.startsWith(u"FileName=/m/"))
            continue;
        const int k = QStringView(command).sliced(12).chopped(4).toInt();
        for (const auto& [when, level] : mp.levels)
            if (when >= t) {
                out.insert(k, level);
                break;
            }
    }
    return out;
}

using Calls = QMap<int, QString>;

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

class TestAnnounceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNth_data()
    {
        QTest::addColumn<QString>("every");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("every track")
            << u"1"_qs << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("every second") << u"2"_qs << QList<int>{} << QList<int>{0, 2, 4, 6};
        QTest::newRow("every third") << u"3"_qs << QList<int>{} << QList<int>{0, 3, 6};
        // Marked entries do not count: the second counted one after 0 is 4.
        QTest::newRow("every second, marked ones between")
            << u"2"_qs << QList<int>{1, 2} << QList<int>{0, 4, 6};
        QTest::newRow("the first after Play marked")
            << u"3"_qs << QList<int>{0} << QList<int>{1, 4, 7};
        QTest::newRow("no number: every track")
            << u"often"_qs << QList<int>{3} << QList<int>{0, 1, 2, 4, 5, 6, 7};
        QTest::newRow("0: every track")
            << u"0"_qs << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("beyond its range: every 99th") << u"150"_qs << QList<int>{} << QList<int>{0};
        QTest::newRow("2,4 is every second") << u"2,4"_qs << QList<int>{} << QList<int>{0, 2, 4, 6};
    }

    // A track not announced plays at once at full level, as a marked entry does.
    void everyNth()
    {
        QFETCH(QString, every);
        QFETCH(QList<int>, marked);
        QFETCH(QList<int>, expected);
        Show r;
        r.values.settings.announceEvery = every;
        for (int k : marked)
            r.playlist.unannounced.insert(k);
        r.playToTheEnd();
        QMap<int, QString> said;
        QMap<int, long> levels;
        for (int k = 0; k < r.playlist.count(); ++k) {
            levels.insert(k, expected.contains(k) ? -1300L : 0L);
            if (expected.contains(k))
                said.insert(k, Show::announcement(k));
        }
        QCOMPARE(r.saidAt(), said);
        QCOMPARE(levelAtOpen(r.mp1), levels);
    }

    // Each start of a sequence counts afresh; a resume from pause is none.
    void everyNthCountsFromEachPlay_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("next starts a sequence") << u"next"_qs << QList<int>{0, 1, 3};
        QTest::newRow("stop, then play") << u"stop"_qs << QList<int>{0, 0, 2};
        QTest::newRow("pause, then play") << u"pause"_qs << QList<int>{0, 2};
    }

    void everyNthCountsFromEachPlay()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, expected);
        Show r(4);
        r.values.settings.announceEvery = u"2"_qs;
        r.seq.Play();
        r.clock.advance(60);
        if (command == u"next") {
            r.transport.Next();
        } else if (command == u"stop") {
            r.transport.Stop();
            QVERIFY(r.clock.advanceUntil([&] { return r.seq.liveSequences() == 0; }, 5));
            r.seq.Play();
        } else {
            r.transport.Pause();
            r.clock.advance(60);
            r.seq.Play();
        }
        QVERIFY(r.clock.advanceUntil([&] { return r.seq.liveSequences() == 0; }, 5000, 1.0));
        QList<int> announced;
        for (const auto& [t, text] : r.spk.said)
            announced << r.entryAt(t);
        QCOMPARE(announced, expected);
    }

    // The time call is said at the first announced track after each full hour of local time,
    // in the announcement's phrase; never at the first track the show plays.
    void timeCall_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("every");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QMap<int, QString>>("calls");
        QTest::newRow("Berlin, in the afternoon")
            << QByteArray("Europe/Berlin") << utc("2024-03-01T12:35:00Z") << u"1"_qs << QList<int>{}
            << Calls{{3, u"Es ist 14 Uhr 5"_qs}};
        QTest::newRow("on the hour") << QByteArray("Europe/Berlin") << utc("2024-03-01T12:40:00Z")
                                     << u"1"_qs << QList<int>{} << Calls{{2, u"Es ist 14 Uhr"_qs}};
        QTest::newRow("across midnight")
            << QByteArray("Europe/Berlin") << utc("2024-12-31T22:45:00Z") << u"1"_qs << QList<int>{}
            << Calls{{2, u"Es ist 0 Uhr 5"_qs}};
        QTest::newRow("two hours")
            << QByteArray("Europe/Berlin") << utc("2024-03-01T12:55:00Z") << u"1"_qs << QList<int>{}
            << Calls{{1, u"Es ist 14 Uhr 5"_qs}, {7, u"Es ist 15 Uhr 5"_qs}};
        // 23:35 in India is 18:05 UTC: its hours begin at half past in UTC.
        QTest::newRow("Kolkata, across midnight")
            << QByteArray("Asia/Kolkata") << utc("2024-01-01T18:05:00Z") << u"1"_qs << QList<int>{}
            << Calls{{3, u"Es ist 0 Uhr 5"_qs}};
        QTest::newRow("UTC") << QByteArray("UTC") << utc("2024-01-01T18:05:00Z") << u"1"_qs
                             << QList<int>{} << Calls{{6, u"Es ist 19 Uhr 5"_qs}};
        // 02:55 summer time, then 02:05 winter time: an hour has begun.
        QTest::newRow("summer time ends")
            << QByteArray("Europe/Berlin") << utc("2024-10-27T00:55:00Z") << u"1"_qs << QList<int>{}
            << Calls{{1, u"Es ist 2 Uhr 5"_qs}, {7, u"Es ist 3 Uhr 5"_qs}};
        QTest::newRow("summer time begins")
            << QByteArray("Europe/Berlin") << utc("2024-03-31T00:55:00Z") << u"1"_qs << QList<int>{}
            << Calls{{1, u"Es ist 3 Uhr 5"_qs}, {7, u"Es ist 4 Uhr 5"_qs}};
        // The call waits for the next announced track.
        QTest::newRow("a marked track holds it back")
            << QByteArray("Europe/Berlin") << utc("2024-03-01T12:35:00Z") << u"1"_qs
            << QList<int>{3} << Calls{{4, u"Es ist 14 Uhr 15"_qs}};
        QTest::newRow("every second track holds it back")
            << QByteArray("Europe/Berlin") << utc("2024-03-01T12:35:00Z") << u"2"_qs << QList<int>{}
            << Calls{{4, u"Es ist 14 Uhr 15"_qs}};
    }

    void timeCall()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, start);
        QFETCH(QString, every);
        QFETCH(QList<int>, marked);
        QFETCH(Calls, calls);
        const LocalZone local(zone);
        Show r;
        r.clock.setWallTime(start);
        r.values.settings.timeCall = u"Es ist {time}"_qs;
        r.values.settings.announceEvery = every;
        for (int k : marked)
            r.playlist.unannounced.insert(k);
        r.playToTheEnd();
        QMap<int, QString> expected;
        for (int k = 0; k < r.playlist.count(); ++k) {
            if (marked.contains(k) || !AnnounceRules::announced(k, AnnounceRules::every(every)))
                continue;
            expected.insert(k, calls.contains(k) ? calls[k] + u". " + Show::announcement(k)
                                                 : Show::announcement(k));
        }
        QCOMPARE(r.saidAt(), expected);
    }

    // A show started again after a stop counts the hours from its last announcement.
    void timeCallAfterAStop()
    {
        const LocalZone local("UTC");
        Show r(3);
        r.clock.setWallTime(utc("2024-03-01T12:50:00Z"));
        r.values.settings.timeCall = u"Es ist {time}"_qs;
        r.seq.Play();
        r.clock.advance(5);
        r.transport.Stop();
        QVERIFY(r.clock.advanceUntil([&] { return r.seq.liveSequences() == 0; }, 5));
        r.clock.setWallTime(utc("2024-03-02T07:30:00Z"));
        r.seq.Play();
        QCOMPARE(r.spk.spoken, (QStringList{Show::announcement(0),
                                            u"Es ist 7 Uhr 30. "_qs + Show::announcement(0)}));
    }

    // The station ID comes after every n tracks, or once m minutes have gone by since the last
    // one (or since the show began): said before the next announcement, or played between two
    // tracks on the jingle player at full level.
    void stationId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("every");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("said every 2 tracks")
            << u"Radio Vandrel"_qs << u"2"_qs << QList<int>{} << QList<int>{1, 3, 5};
        QTest::newRow("played every 2 tracks")
            << u"/j/id.wav"_qs << u"2"_qs << QList<int>{} << QList<int>{1, 3, 5};
        QTest::newRow("said every 25 minutes")
            << u"Radio Vandrel"_qs << u"25m"_qs << QList<int>{} << QList<int>{2, 5};
        QTest::newRow("played every 25 minutes")
            << u"/j/id.wav"_qs << u"25m"_qs << QList<int>{} << QList<int>{2, 5};
        QTest::newRow("said every 3 tracks")
            << u"Radio Vandrel"_qs << u" 3 "_qs << QList<int>{} << QList<int>{2, 5};
        // A said ID waits for a track that is announced; a played one does not.
        QTest::newRow("said, a marked track between")
            << u"Radio Vandrel"_qs << u"2"_qs << QList<int>{2} << QList<int>{2, 4, 6};
        QTest::newRow("played, a marked track between")
            << u"/j/id.wav"_qs << u"2"_qs << QList<int>{2} << QList<int>{1, 3, 5};
        QTest::newRow("never") << u"Radio Vandrel"_qs << QString() << QList<int>{} << QList<int>{};
        QTest::newRow("no number: never")
            << u"/j/id.wav"_qs << u"often"_qs << QList<int>{} << QList<int>{};
        QTest::newRow("0: never") << u"Radio Vandrel"_qs << u"0m"_qs << QList<int>{}
                                  << QList<int>{};
    }

    void stationId()
    {
        QFETCH(QString, id);
        QFETCH(QString, every);
        QFETCH(QList<int>, marked);
        QFETCH(QList<int>, after);
        Show r;
        r.values.settings.stationId = id;
        r.values.settings.stationIdEvery = every;
        for (int k : marked)
            r.playlist.unannounced.insert(k);
        r.playToTheEnd();

        QList<int> heard;
        for (const auto& [t, command] : r.jingle.timeline)
            if (command == u"FileName=/j/id.wav")
                heard << r.entryAt(t);
        for (const auto& [k, text] : r.saidAt().asKeyValueRange())
            if (text.startsWith(u"Radio Vandrel. Und jetzt kommt "))
                heard << k - 1;
            else
                QCOMPARE(text, Show::announcement(k));
        QCOMPARE(heard, after);
        // At full level, as a jingle plays.
        for (const auto& [t, command] : r.jingle.timeline)
            if (command == u"Play")
                QVERIFY(r.jingle.levels.contains(std::make_pair(t, 0L)));
        QCOMPARE(r.seq.liveSequences(), 0);
    }

    // A station ID to play takes the place of the jingle due then; the jingles go on in turn.
    void stationIdInAJinglesPlace()
    {
        Show r(6);
        r.values.jingles = {u"/j/one.wav"_qs, u"/j/two.wav"_qs};
        r.values.settings.stationId = u"/j/id.wav"_qs;
        r.values.settings.stationIdEvery = u"2"_qs;
        r.playToTheEnd();
        QStringList between;
        for (const auto& [t, command] : r.jingle.timeline)
            if (command.startsWith(u"FileName="))
                between << command.mid(12);
        QCOMPARE(between, (QStringList{u"one.wav"_qs, u"id.wav"_qs, u"two.wav"_qs, u"id.wav"_qs,
                                       u"one.wav"_qs}));
    }

    // The time call first, then the station ID, then the announcement: one phrase, so the duck
    // lasts to its end and the voice's stream is named by all of it.
    void timeCallAndStationIdInOneDuck()
    {
        const LocalZone local("Europe/Berlin");
        Show r(3);
        r.clock.setWallTime(utc("2024-03-01T12:55:00Z"));
        r.values.settings.timeCall = u"[Guten Tag, ]es ist {time}!"_qs;
        r.values.settings.stationId = u"Radio Vandrel."_qs;
        r.values.settings.stationIdEvery = u"1"_qs;
        r.seq.Play();
        QVERIFY(r.clock.advanceUntil([&] { return r.s.i() == 1; }, trackLength + 10, 1.0));
        QCOMPARE(r.spk.spoken, (QStringList{Show::announcement(0),
                                            u"Guten Tag, es ist 14 Uhr 5! Radio Vandrel. "_qs +
                                                Show::announcement(1)}));
    }

    // What the show tells it would say before the next announcement is what it then says, and
    // asking leaves it due.
    void leadInIsWhatTheNextTrackGets()
    {
        const LocalZone local("Europe/Berlin");
        Show r(3);
        r.clock.setWallTime(utc("2024-03-01T12:55:00Z"));
        r.values.settings.timeCall = u"Es ist {time}"_qs;
        r.values.settings.stationId = u"Radio Vandrel"_qs;
        r.values.settings.stationIdEvery = u"1"_qs;
        QCOMPARE(r.seq.leadIn(), QStringList());
        r.seq.Play();
        QCOMPARE(r.seq.leadIn(), QStringList{u"Radio Vandrel"_qs});
        r.clock.setWallTime(utc("2024-03-01T13:02:00Z"));
        const QStringList due{u"Es ist 14 Uhr 2"_qs, u"Radio Vandrel"_qs};
        QCOMPARE(r.seq.leadIn(), due);
        QCOMPARE(r.seq.leadIn(), due);
        r.transport.Next();
        QCOMPARE(r.spk.spoken.last(), AnnounceRules::joined(due, Show::announcement(1)));
        // The hour is called; the station ID comes at every track.
        QCOMPARE(r.seq.leadIn(), QStringList{u"Radio Vandrel"_qs});
    }

    // A voice that is a program makes the next announcement while the track plays; espeak-ng
    // needs no clip ahead, and an entry not announced gets none.
    void aCommandVoiceMakesTheNextAnnouncementAhead_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("prepared");

        QTest::newRow("built in") << QString() << QStringList();
        QTest::newRow("command") << u"speak -o {out} {text}"_qs
                                 << QStringList{Show::announcement(1), Show::announcement(3)};
    }

    void aCommandVoiceMakesTheNextAnnouncementAhead()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, prepared);
        Show r(4);
        r.values.settings.speechCommand = command;
        r.playlist.unannounced.insert(2);
        r.playToTheEnd();
        QCOMPARE(r.spk.prepared, prepared);
        // Each clip made ahead is the one then spoken.
        for (const QString& text : prepared)
            QVERIFY(r.spk.spoken.contains(text));
    }

    void rulesAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("minutes");
        QTest::newRow("tracks") << u"12"_qs << 12 << 0;
        QTest::newRow("minutes") << u"30m"_qs << 0 << 30;
        QTest::newRow("minutes and blanks") << u" 30m "_qs << 0 << 30;
        // As the window and the setup file refuse them: never.
        QTest::newRow("capital M") << u"30M"_qs << 0 << 0;
        QTest::newRow("past the range") << u"1000"_qs << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("m alone") << u"m"_qs << 0 << 0;
        QTest::newRow("negative") << u"-3"_qs << 0 << 0;
        QTest::newRow("a fraction") << u"1.5m"_qs << 0 << 0;
        QTest::newRow("hours are no unit") << u"2h"_qs << 0 << 0;
    }

    void rulesAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, tracks);
        QFETCH(int, minutes);
        const AnnounceRules::StationEvery rule = AnnounceRules::stationEvery(text);
        QCOMPARE(rule.tracks, tracks);
        QCOMPARE(rule.minutes, minutes);
    }

    void soundFileOrText_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("file");
        QTest::newRow("wav") << u"/home/dj/id.wav"_qs << true;
        QTest::newRow("mp3 in capitals, relative") << u"jingles/ID.MP3"_qs << true;
        QTest::newRow("ogg with a blank after") << u"/x/id.ogg "_qs << true;
        QTest::newRow("a text") << u"Sie hören Radio Vandrel"_qs << false;
        QTest::newRow("a text about a file type") << u"Radio mp3"_qs << false;
        QTest::newRow("a playlist is no sound") << u"/x/ids.m3u"_qs << false;
    }

    void soundFileOrText()
    {
        QFETCH(QString, id);
        QFETCH(bool, file);
        QCOMPARE(AnnounceRules::isSoundFile(id), file);
    }
};

QTEST_GUILESS_MAIN(TestAnnounceRules)
#include "tst_announcerules.moc"
