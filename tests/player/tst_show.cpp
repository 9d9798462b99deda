// The show's parts in simulated time: jingles between tracks, crossfades, entries that are not
// announced, and the transport commands while a jingle or a crossfade runs.
#include "ClockedPlayer.h"
#include "FakeClock.h"
#include "SequencerFakes.h"
#include "TimedSpeech.h"

#include "locations/EntryFolder.h"
#include "platform/ISpeechCharacter.h"
#include "player/JingleCycle.h"
#include "player/PlayerSlot.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "player/ShowTiming.h"
#include "player/Transport.h"

#include <QDir>
#include <QTest>

namespace {

// Many expected times below follow from this length: a 3 s crossfade has to start 20 - 3 = 17 s
// after Play.
constexpr double trackLength = 20;

// Wires a Sequencer and a Transport to fakes that share one FakeClock, so time passes only when a
// test advances it. The slots mp1 and mp3 start on deckA and deckB, and a crossfade exchanges what
// they hold. A test that asks for the current track therefore goes through mp1, while one that
// follows a particular track names its deck.
struct Show
{
    Show()
    {
        seq.attach(playlist, values, folder);
        // The sequencer runs this callback when a crossfade hands over. The lambda keeps this, so
        // a Show has to stay where it was constructed.
        seq.setShowPlayers(jingle, mp3, [this] { PlayerSlot::swap(mp1, mp3); });
        // Both decks learn each length, because a crossfade can open a track on either of them.
        for (const char* name : {"A - One", "B - Two", "C - Three", "D - Four"}) {
            const QString path = u"/m/"_qs + QString::fromLatin1(name) + u".mp3";
            playlist.add(QString::fromLatin1(name), path);
            for (ClockedPlayer* deck : {&deckA, &deckB})
                deck->lengths[path] = trackLength;
        }
        jingle.lengths[u"/j/one.wav"_qs] = 5;
        jingle.lengths[u"/j/two.wav"_qs] = 5;
    }

    // Runs until the sequence opens the given path, at most `limit` seconds.
    bool until(const std::function<bool()>& pred, double limit = 120)
    {
        // The predicate may test anything, not just an opened path. The limit counts simulated
        // seconds and keeps a condition that never comes true from running forever, so callers
        // check the result with QVERIFY. Whole shows need more than the default and pass 300.
        return clock.advanceUntil(pred, limit);
    }
    // Looks at the file each deck holds now, not at its history. It turns false again once that
    // deck opens another file; openedFiles() gives the history.
    bool opened(const QString& name) const
    {
        const QString path = u"/m/"_qs + name + u".mp3";
        return deckA.file == path || deckB.file == path;
    }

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
    // Members are built in declaration order, and the sequencer and the transport are handed the
    // ones above them. Moving either of these up would pass on objects that are not constructed
    // yet.
    Sequencer seq{s, mp1, spk, display, clock};
    Transport transport{s, seq, mp1, jingle, mp3, spk, display};
};

// Filters the timeline for entries such as "FileName=/m/B - Two.mp3" and cuts the nine characters
// of "FileName=". The order of opening is kept, and a file opened twice is listed twice.
QStringList openedFiles(const ClockedPlayer& p)
{
    QStringList out;
    for (const auto& [t, c] : p.timeline)
        if (c.startsWith(u"FileName="))
            out << c.mid(9);
    return out;
}

} // namespace

// Each test function builds its own Show, so no deck, playlist or clock state carries from one row
// to the next. Times are read from what the fake players recorded and compared as differences,
// mostly within 1e-6 s, so the absolute start of the clock does not matter.
class TestShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The columns a, b and c change meaning with the rule. For "overlap" a is the set time and b
    // the track length; for "fade" a is the time left and b the overlap; for "next" a is the
    // delay, b the time the jingle has run and c its length. Rows that do not use c leave it at 0.
    void timingRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("expected");
        QTest::newRow("overlap as set") << u"overlap"_qs << 3.0 << 20.0 << 0.0 << 3.0;
        // Half of a 4 s track is 2 s, which is less than the 3 s asked for.
        QTest::newRow("overlap at most half") << u"overlap"_qs << 3.0 << 4.0 << 0.0 << 2.0;
        // A length of 0 stands for unknown and gives no overlap at all, since there is no end to
        // count back from.
        QTest::newRow("overlap of unknown length") << u"overlap"_qs << 3.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("overlap never negative") << u"overlap"_qs << -1.0 << 20.0 << 0.0 << 0.0;
        QTest::newRow("full before the overlap") << u"fade"_qs << 4.0 << 3.0 << 0.0 << 0.0;
        // Levels are in hundredths of a decibel: 1.5 of 3 s left is a ratio of 0.5, and 20 *
        // log10(0.5) = -6.02 dB gives -602. In the same way a ratio of 0.1 gives -2000.
        QTest::newRow("half way: -6 dB") << u"fade"_qs << 1.5 << 3.0 << 0.0 << -602.0;
        QTest::newRow("a tenth left: -20 dB") << u"fade"_qs << 0.3 << 3.0 << 0.0 << -2000.0;
        // The logarithm has no finite value at a ratio of 0, so the end of the fade has a fixed
        // level instead.
        QTest::newRow("silent at the end")
            << u"fade"_qs << 0.0 << 3.0 << 0.0 << double(ShowTiming::silentVolume);
        // The delay is capped by the jingle's length, then the time already run is taken off:
        // min(3, 5) - 1 = 2. In the next row the cap applies, min(10, 5) - 1 = 4. With an unknown
        // length of 0 there is no cap and the delay counts alone.
        QTest::newRow("start next at the delay") << u"next"_qs << 3.0 << 1.0 << 5.0 << 2.0;
        QTest::newRow("start next at the jingle's end") << u"next"_qs << 10.0 << 1.0 << 5.0 << 4.0;
        QTest::newRow("start next at once") << u"next"_qs << 0.0 << 0.0 << 5.0 << 0.0;
        QTest::newRow("start next, length unknown") << u"next"_qs << 3.0 << 1.0 << 0.0 << 2.0;
    }

    // Any rule name other than "overlap" and "fade" falls through to untilStartNext(), so a
    // misspelt name in a row would test the wrong function.
    void timingRules()
    {
        QFETCH(QString, rule);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(double, expected);
        double got = 0;
        if (rule == u"overlap")
            got = ShowTiming::overlap(a, b);
        else if (rule == u"fade")
            got = double(ShowTiming::fadeOutVolume(a, b));
        else
            got = ShowTiming::untilStartNext(a, b, c);
        QCOMPARE(got, expected);
    }

    // Four tracks leave three gaps, so a list of two jingles has to give one, two, one. Without a
    // crossfade all four tracks open on deckA, which is why its count alone is enough.
    void jinglesCycleBetweenTracksOnly()
    {
        Show r;
        r.values.jingles = {u"/j/one.wav"_qs, u"/j/two.wav"_qs};
        r.seq.Play();
        QVERIFY(r.until([&] { return r.seq.liveSequences() == 0; }, 300));
        QCOMPARE(openedFiles(r.deckA).size(), 4);
        // None before the first track or after the last; the list starts over after its end.
        QCOMPARE(openedFiles(r.jingle),
                 (QStringList{u"/j/one.wav"_qs, u"/j/two.wav"_qs, u"/j/one.wav"_qs}));
        QCOMPARE(r.display.text, u"(stopped)"_qs);

        // The cycle is also checked by itself. An empty list yields an empty string; after "x" the
        // position is past the end of the one-entry list, so "z" comes from the start again.
        JingleCycle cycle;
        QCOMPARE(cycle.next({}), QString());
        QCOMPARE(cycle.next({u"x"_qs, u"y"_qs}), u"x"_qs);
        // A list that shrank meanwhile starts over.
        QCOMPARE(cycle.next({u"z"_qs}), u"z"_qs);
    }

    // The delay is text, as the setting holds it, and the expected value is the time from the
    // jingle's Play to the opening of the second track. The jingle lasts 5 s, so a delay of 10 is
    // cut to 5, and text that is no number counts as 3.
    void startNextDelay_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<double>("expected");
        QTest::newRow("at once") << u"0"_qs << 0.0;
        QTest::newRow("default") << u"3"_qs << 3.0;
        QTest::newRow("longer than the jingle: at its end") << u"10"_qs << 5.0;
        QTest::newRow("not a number: the default") << u"soon"_qs << 3.0;
    }

    void startNextDelay()
    {
        QFETCH(QString, delay);
        QFETCH(double, expected);
        Show r;
        r.values.jingles = {u"/j/one.wav"_qs};
        r.values.settings.jingle = delay;
        r.seq.Play();
        QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
        const double jingleStart = r.jingle.when(u"Play"_qs);
        const double next = r.deckA.when(u"FileName=/m/B"_qs);
        // Guards the difference below, which would mean nothing if the jingle had not played.
        QVERIFY(jingleStart > 0);
        QVERIFY2(qAbs(next - jingleStart - expected) < 1e-6,
                 qPrintable(QString::number(next - jingleStart)));
        // Full level, then the next track's lowered level while the voice speaks.
        QCOMPARE(r.jingle.levels.first(), std::make_pair(jingleStart, 0L));
        // With less than 5 s the jingle is still sounding when the track opens, so it has to be
        // lowered along with it. In the "at once" row the first two levels carry the same time,
        // and only their order tells full level from lowered level.
        if (expected < 5) {
            QCOMPARE(r.jingle.levels.at(1), std::make_pair(next, -1300L));
            // The jingle is still down 0.55 s after the open, and 1.25 s after it the level is on
            // its way back up, from -1300 to -1177. Jingle and track must show the same value
            // there, as they rise together.
            r.clock.advance(0.55);
            QCOMPARE(r.jingle.volume, -1300L);
            r.clock.advance(0.7);
            QCOMPARE(r.jingle.volume, -1177L);
            QCOMPARE(r.deckA.volume, -1177L);
        } else {
            // The jingle ended before the next track opened, so its level was set once and never
            // lowered.
            QCOMPARE(r.jingle.levels.size(), 1);
        }
    }

    // The overlap column is the effective one: 3 s against a 5 s track is cut to 2.5. The last row
    // also shows that the setting accepts a decimal comma.
    void crossfadeStartsWithTheSetTimeLeftAndFadesOut_data()
    {
        QTest::addColumn<QString>("cross");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("overlap");
        QTest::newRow("default 3 s") << u"3"_qs << trackLength << 3.0;
        QTest::newRow("at most half the track") << u"3"_qs << 5.0 << 2.5;
        QTest::newRow("7.5 s") << u"7,5"_qs << trackLength << 7.5;
    }

    void crossfadeStartsWithTheSetTimeLeftAndFadesOut()
    {
        QFETCH(QString, cross);
        QFETCH(double, length);
        QFETCH(double, overlap);
        Show r;
        r.values.settings.crossfade = true;
        r.values.settings.cross = cross;
        // Only the first track gets the row's length; the others keep 20 s, so the second
        // crossfade later in the test runs on normal lengths.
        for (ClockedPlayer* deck : {&r.deckA, &r.deckB})
            deck->lengths[u"/m/A - One.mp3"_qs] = length;
        r.seq.Play();
        const double start = r.deckA.when(u"Play"_qs);
        QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
        // The next track opens on the other player while the first plays on.
        const double next = r.deckB.when(u"FileName=/m/B"_qs);
        // The next track opens when the overlap is what remains of the first: 20 - 3 = 17 s after
        // its start, 5 - 2.5 = 2.5 s, or 20 - 7.5 = 12.5 s.
        QVERIFY2(qAbs(next - start - (length - overlap)) < 1e-6,
                 qPrintable(QString::number(next - start)));
        QCOMPARE(r.s.i(), 1);
        QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Playing));
        // The slots were swapped at the handover, so mp1 now means the incoming track. Code that
        // still held deckA as the current player would steer the fading one.
        QCOMPARE(&r.mp1.player(), &r.deckB);
        QCOMPARE(r.deckB.volume, -1300L);

        // Its level follows what is left of it, a step at least every tenth of a second.
        r.clock.advance(overlap / 2);
        // The last step may be up to 0.1 s old, so the expected level is computed for the moment t
        // of that step and not for the clock's present time.
        const auto [t, level] = r.deckA.levels.last();
        QVERIFY(r.clock.t - t <= 0.1 + 1e-9);
        QCOMPARE(level, ShowTiming::fadeOutVolume(length - (t - start), overlap));
        // Half way the exact level is -602. In the 3 s row a step taken 0.1 s earlier has 1.6 s
        // left and gives about -546, so the bounds leave room for the age of the step.
        QVERIFY(level < -400 && level > -800);
        // The extra tenth carries the clock past the end of the fade, where the outgoing deck must
        // have been stopped and left at a very low level.
        r.clock.advance(overlap / 2 + 0.1);
        QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Stopped));
        QCOMPARE(r.deckA.timeline.last().second, u"Stop"_qs);
        QVERIFY(r.deckA.volume < -2000);
        // Once the fade is over, no further step may reach deckA, since the same deck opens the
        // third track and a late step would disturb its level.
        const qsizetype steps = r.deckA.levels.size();
        r.clock.advance(1);
        QCOMPARE(r.deckA.levels.size(), steps);
        QCOMPARE(r.deckB.PlayState(), int(IMediaPlayer::Playing));

        // The next crossfade hands the track back.
        QVERIFY(r.until([&] { return r.opened(u"C - Three"_qs); }));
        QCOMPARE(&r.mp1.player(), &r.deckA);
        QCOMPARE(r.deckA.file, u"/m/C - Three.mp3"_qs);
    }

    // Starts at index 3, the last of the four entries. Nothing follows it, so neither the
    // crossfade nor the jingle may cut in: deckB and the jingle player open nothing, and the
    // position reaches the full 20 s.
    void lastTrackPlaysToItsEnd()
    {
        Show r;
        r.values.settings.crossfade = true;
        r.values.jingles = {u"/j/one.wav"_qs};
        r.s.pickEntry(3);
        r.seq.Play();
        QVERIFY(r.until([&] { return r.seq.liveSequences() == 0; }));
        QCOMPARE(openedFiles(r.deckB), QStringList());
        QCOMPARE(openedFiles(r.jingle), QStringList());
        QCOMPARE(r.deckA.position, trackLength);
    }

    // With the default settings the jingle starts 20 - 3 = 17 s into the first track and the
    // second track opens 3 s after that. At 20 s the first track has just run out, hence the
    // Stopped check.
    void crossfadeAndJingleTogether()
    {
        Show r;
        r.values.settings.crossfade = true;
        r.values.jingles = {u"/j/one.wav"_qs};
        r.seq.Play();
        QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
        // The jingle starts where the fade does; the next track starts under both.
        QVERIFY(qAbs(r.jingle.when(u"Play"_qs) - r.deckA.when(u"Play"_qs) - 17) < 1e-6);
        QVERIFY(qAbs(r.deckB.when(u"FileName"_qs) - r.jingle.when(u"Play"_qs) - 3) < 1e-6);
        QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Stopped));
    }

    void transportDuringAJingle_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("stop") << u"stop"_qs;
        QTest::newRow("pause") << u"pause"_qs;
        QTest::newRow("next") << u"next"_qs;
        QTest::newRow("previous") << u"previous"_qs;
    }

    // Each command arrives 1 s into the jingle, before the default 3 s delay has passed, so the
    // second track is still to come.
    void transportDuringAJingle()
    {
        QFETCH(QString, command);
        Show r;
        r.values.jingles = {u"/j/one.wav"_qs};
        r.seq.Play();
        QVERIFY(r.until([&] { return r.jingle.state == IMediaPlayer::Playing; }));
        r.clock.advance(1);
        // The index still names the entry that ended; it moves on when the next track opens, not
        // when the jingle starts.
        QCOMPARE(r.s.i(), 0);
        if (command == u"stop") {
            r.transport.Stop();
            QCOMPARE(r.jingle.PlayState(), int(IMediaPlayer::Stopped));
            r.clock.advance(10);
            QCOMPARE(r.seq.liveSequences(), 0);
            QCOMPARE(openedFiles(r.deckA).size(), 1);
        } else if (command == u"pause") {
            r.transport.Pause();
            QCOMPARE(r.jingle.PlayState(), int(IMediaPlayer::Paused));
            // Well past the 3 s delay and the jingle's own 5 s: a pause has to hold the countdown
            // to the next track as well as the sound.
            r.clock.advance(10);
            QCOMPARE(openedFiles(r.deckA).size(), 1);
            // Play resumes the paused jingle instead of starting anything.
            r.seq.Play();
            QCOMPARE(r.jingle.PlayState(), int(IMediaPlayer::Playing));
            // The first call pauses again and the second resumes. No clock time passes between
            // them, so they must cost nothing of the delay.
            r.transport.Pause();
            r.transport.Pause();
            const double resumed = r.clock.t;
            QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
            // One of the 3 s had run before the pause, which leaves 2 s however long the pause
            // was.
            QVERIFY(qAbs(r.clock.t - resumed - 2.0) < 0.02);
        } else if (command == u"next") {
            // No clock advance follows, so the jingle has to stop and the next track has to open
            // within the call itself.
            r.transport.Next();
            QCOMPARE(r.jingle.PlayState(), int(IMediaPlayer::Stopped));
            QVERIFY(r.opened(u"B - Two"_qs));
            QCOMPARE(r.s.i(), 1);
        } else {
            // The picked index is the entry that would come next. Previous therefore goes to 0,
            // the one before the entry that ended, and not to 1.
            r.s.pickEntry(2); // as if the second entry had just ended
            r.transport.Previous();
            QCOMPARE(r.jingle.PlayState(), int(IMediaPlayer::Stopped));
            QVERIFY(r.opened(u"A - One"_qs));
            QCOMPARE(r.s.i(), 0);
        }
    }

    void transportDuringACrossfade_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("stop") << u"stop"_qs;
        QTest::newRow("pause") << u"pause"_qs;
        QTest::newRow("next") << u"next"_qs;
        QTest::newRow("previous") << u"previous"_qs;
        QTest::newRow("double-click") << u"double-click"_qs;
    }

    // The command comes 1 s into a 3 s overlap, when both decks are playing and the second track
    // is already the current one. It has to reach both players and not just the one in mp1.
    void transportDuringACrossfade()
    {
        QFETCH(QString, command);
        Show r;
        r.values.settings.crossfade = true;
        r.seq.Play();
        QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
        r.clock.advance(1);
        QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Playing));
        if (command == u"stop") {
            r.transport.Stop();
            QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Stopped));
            QCOMPARE(r.deckB.PlayState(), int(IMediaPlayer::Stopped));
            r.clock.advance(30);
            QCOMPARE(r.seq.liveSequences(), 0);
        } else if (command == u"pause") {
            r.transport.Pause();
            QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Paused));
            QCOMPARE(r.deckB.PlayState(), int(IMediaPlayer::Paused));
            // The level may still change in the first tenth of a second after the pause; from then
            // on it has to hold for 10 s.
            r.clock.advance(0.1);
            const long held = r.deckA.volume;
            r.clock.advance(10);
            QCOMPARE(r.deckA.volume, held);
            r.transport.Pause();
            QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Playing));
            QCOMPARE(r.deckB.PlayState(), int(IMediaPlayer::Playing));
            // Two of the 3 s overlap were left at the pause, so 2.1 s takes the resumed fade just
            // past its end.
            r.clock.advance(2.1);
            QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Stopped));
        } else {
            if (command == u"next")
                r.transport.Next();
            else if (command == u"previous")
                r.transport.Previous();
            else {
                // The selection counts from 0, so 3 is "D - Four".
                r.playlist.selection = 3;
                r.transport.PlaySelected();
            }
            // The fading track stops at once.
            QCOMPARE(r.deckA.PlayState(), int(IMediaPlayer::Stopped));
            // Next and Previous count from the incoming track at index 1, not from the one fading
            // out: 2 is C and 0 is A.
            const QString expected = command == u"next"       ? u"C - Three"_qs
                                     : command == u"previous" ? u"A - One"_qs
                                                              : u"D - Four"_qs;
            // Asked through mp1, because the check is about the current player, whichever deck
            // that is after the swap.
            QCOMPARE(r.mp1.FileName(), u"/m/"_qs + expected + u".mp3");
            QCOMPARE(r.mp1.PlayState(), int(IMediaPlayer::Playing));
        }
    }

    // The end of a track, as its player tells it, starts what follows at that instant, however
    // long the display text scrolls; Stop and Pause hold the show as before.
    void whatFollowsStartsAtTheEnd_data()
    {
        // The name length decides how long the display text is, and an empty press means that the
        // track runs undisturbed.
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("jingle");
        QTest::addColumn<QString>("press");
        QTest::newRow("short names") << 1 << false << QString();
        QTest::newRow("250-character names") << 250 << false << QString();
        QTest::newRow("short names, a jingle") << 1 << true << QString();
        QTest::newRow("250-character names, a jingle") << 250 << true << QString();
        QTest::newRow("stop in the last pass") << 1 << false << u"stop"_qs;
        QTest::newRow("stop in the last of a long pass") << 250 << false << u"stop"_qs;
        QTest::newRow("a paused track") << 250 << false << u"pause"_qs;
    }

    void whatFollowsStartsAtTheEnd()
    {
        QFETCH(int, nameLength);
        QFETCH(bool, jingle);
        QFETCH(QString, press);
        Show r;
        // Only the shown names change, to one letter repeated, such as "bbb" for the second entry.
        // The paths stay, so opened() still finds the tracks by their old names.
        for (int k = 0; k < r.playlist.count(); ++k)
            r.playlist.names[k] = QString(nameLength, QChar(u'a' + k));
        if (jingle) {
            r.values.jingles = {u"/j/one.wav"_qs};
            // A delay longer than the 5 s jingle, so that the next track is due at the jingle's
            // end, 5 s after the first track's.
            r.values.settings.jingle = u"10"_qs;
        }
        r.seq.Play();
        double end = r.deckA.when(u"Play"_qs) + trackLength;
        if (press == u"stop") {
            // Stop comes half a second before the track's end and the sequence must be gone within
            // 0.25 s, that is, before that end could start anything. Another 20 s then has to pass
            // without a second open.
            r.clock.advance(trackLength - 0.5);
            r.transport.Stop();
            QVERIFY(r.until([&] { return r.seq.liveSequences() == 0; }, 0.25));
            r.clock.advance(trackLength);
            QCOMPARE(openedFiles(r.deckA).size(), 1);
            QCOMPARE(r.display.text, u"(stopped)"_qs);
            r.seq.Play();
            QVERIFY(r.opened(u"A - One"_qs));
            return;
        }
        if (press == u"pause") {
            r.clock.advance(5);
            r.transport.Pause();
            const QString shown = r.display.text;
            r.clock.advance(60);
            QCOMPARE(openedFiles(r.deckA).size(), 1);
            // The text goes on scrolling during the pause, so a running display must not be taken
            // for a running show.
            QVERIFY(r.display.text != shown);
            r.transport.Pause();
            // The pause lasted 60 s of clock time, and the track's end moves back by just that.
            end += 60;
        }
        QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
        const double next = r.deckA.when(u"FileName=/m/B"_qs);
        if (jingle) {
            QCOMPARE(r.jingle.when(u"FileName=/j/one.wav"_qs), end);
            QVERIFY2(qAbs(next - end - 5) < 1e-6, qPrintable(QString::number(next - end)));
        } else {
            QVERIFY2(qAbs(next - end) < 1e-6, qPrintable(QString::number(next - end)));
        }
        // The display scrolls the next text from its start.
        QCOMPARE(r.display.text.left(3), u"2. "_qs);
    }

    // Entry 1 is the second track. It must open at level 0 and stay there, with nothing spoken,
    // while the third is announced and lowered as usual.
    void entryNotAnnouncedPlaysAtFullLevel()
    {
        Show r;
        r.playlist.unannounced.insert(1);
        r.seq.Play();
        QVERIFY(r.until([&] { return r.opened(u"B - Two"_qs); }));
        const double opened = r.deckA.when(u"FileName=/m/B"_qs);
        // Skips the levels set during the first track, so before ends up as the index of the first
        // one set at or after the second track's open.
        qsizetype before = 0;
        while (r.deckA.levels.at(before).first < opened)
            ++before;
        r.clock.advance(3);
        QCOMPARE(r.spk.spoken, QStringList{u"Und jetzt kommt A mit dem super Titel One"_qs});
        // Exactly one level in the 3 s after the open: a lowering or a rise would add entries
        // here.
        QCOMPARE(r.deckA.levels.mid(before), (QList<std::pair<double, long>>{{opened, 0L}}));
        QCOMPARE(r.display.text.left(10), u"2. B - Two"_qs);
        QVERIFY(r.until([&] { return r.opened(u"C - Three"_qs); }));
        QCOMPARE(r.spk.spoken.size(), 2);
        // The second track added the single entry at before, so the one after it belongs to the
        // third track's open.
        QCOMPARE(r.deckA.levels.mid(before + 1).first().second, -1300L);
    }

    // Each file opens at its own leveling gain, on the deck that opens it; a crossfade hands
    // the deck over with it. The duck and fade levels are the same with leveling as without.
    void levelingSetsEachGainAtOpen_data()
    {
        QTest::addColumn<bool>("crossfade");
        QTest::addColumn<bool>("jingles");
        QTest::newRow("tracks") << false << false;
        QTest::newRow("jingles between") << false << true;
        QTest::newRow("crossfades and jingles") << true << true;
    }
    void levelingSetsEachGainAtOpen()
    {
        QFETCH(bool, crossfade);
        QFETCH(bool, jingles);
        // Plays one whole show. A failing QVERIFY in here leaves only the lambda, so the test is
        // marked as failed but goes on with its comparisons.
        const auto run = [&](bool level, FakeTrackLevels& levels, Show& r) {
            r.values.settings.crossfade = crossfade;
            if (jingles)
                r.values.jingles = {u"/j/one.wav"_qs, u"/j/two.wav"_qs};
            r.values.settings.levelTracks = level;
            r.values.settings.loudnessTarget = u"-20"_qs;
            r.seq.setTrackLevels(levels);
            r.seq.Play();
            QVERIFY(r.until([&] { return r.seq.liveSequences() == 0; }, 300));
        };
        FakeTrackLevels levels;
        // C is not known yet: it plays as it is.
        levels.gains = {{u"/m/A - One.mp3"_qs, -3.0},
                        {u"/m/B - Two.mp3"_qs, 2.0},
                        {u"/m/D - Four.mp3"_qs, -6.5},
                        {u"/j/one.wav"_qs, -4.0}};
        Show leveled;
        run(true, levels, leveled);
        FakeTrackLevels unused;
        Show plain;
        run(false, unused, plain);

        // A file without a gain, such as the third track or the second jingle, is expected to open
        // at 0.0.
        QHash<QString, double> expected = levels.gains;
        QList<double> gains;
        for (const ClockedPlayer* deck : {&leveled.deckA, &leveled.deckB, &leveled.jingle}) {
            const QStringList files = openedFiles(*deck);
            QCOMPARE(deck->levelsAtOpen.size(), files.size());
            for (qsizetype k = 0; k < files.size(); ++k)
                QCOMPARE(deck->levelsAtOpen[k], expected.value(files[k], 0.0));
            gains << deck->levelsAtOpen;
        }
        QCOMPARE(openedFiles(leveled.deckB).isEmpty(), !crossfade);
        QCOMPARE(levels.targets, QList<double>(levels.asked.size(), -20.0));
        // One question per opened file, over all three players: nothing is asked twice or left
        // out.
        QCOMPARE(levels.asked.size(), gains.size());
        for (const ClockedPlayer* deck : {&plain.deckA, &plain.deckB, &plain.jingle})
            QVERIFY(deck->levelsAtOpen == QList<double>(deck->levelsAtOpen.size(), 0.0));
        // With leveling switched off the levels object must not be consulted, even though it was
        // set.
        QVERIFY(unused.asked.isEmpty() && unused.ahead.isEmpty());

        // The gain travels apart from the volume, so both runs must record the same levels and
        // events at the same times. Folding the gain into the volume would show up here.
        QCOMPARE(leveled.deckA.levels, plain.deckA.levels);
        QCOMPARE(leveled.deckB.levels, plain.deckB.levels);
        QCOMPARE(leveled.jingle.levels, plain.jingle.levels);
        QCOMPARE(leveled.deckA.timeline, plain.deckA.timeline);
        QCOMPARE(leveled.deckB.timeline, plain.deckB.timeline);
        QCOMPARE(leveled.jingle.timeline, plain.jingle.timeline);
    }

    // At each track's open the next three entries and the next jingle are measured ahead.
    void levelingMeasuresAhead()
    {
        Show r;
        FakeTrackLevels levels;
        r.values.jingles = {u"/j/one.wav"_qs, u"/j/two.wav"_qs};
        r.values.settings.levelTracks = true;
        r.seq.setTrackLevels(levels);
        r.seq.Play();
        QVERIFY(r.until([&] { return r.seq.liveSequences() == 0; }, 300));
        // One list for each open. It shrinks as fewer entries remain, and the jingle named last is
        // the one due after the track just opened. The fourth track has nothing after it, so its
        // list is empty and names no jingle either.
        QCOMPARE(levels.ahead, (QList<QStringList>{{u"/m/B - Two.mp3"_qs, u"/m/C - Three.mp3"_qs,
                                                    u"/m/D - Four.mp3"_qs, u"/j/one.wav"_qs},
                                                   {u"/m/C - Three.mp3"_qs, u"/m/D - Four.mp3"_qs,
                                                    u"/j/two.wav"_qs},
                                                   {u"/m/D - Four.mp3"_qs, u"/j/one.wav"_qs},
                                                   {}}));
        // No target was set in this test, so this is the default.
        QCOMPARE(levels.targets.first(), -18.0);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc file has to be included below it.
QTEST_GUILESS_MAIN(TestShow)
#include "tst_show.moc"
