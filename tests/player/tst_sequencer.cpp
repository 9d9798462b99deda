/*
 * Runs the sequencer and the transport commands against a simulated clock and fake players, voice,
 * display and playlist, so that minutes of playback take no real time. Starting an entry opens and
 * plays its file at a lowered volume and announces it; the sequence then waits for the voice,
 * fades the volume up and scrolls the text until the track ends and the next entry starts. The
 * tests act on the fakes, advance the clock and read the logs the fakes keep. Each test builds its
 * own Rig, so nothing carries over.
 */
#include "FakeClock.h"
#include "FakeMediaPlayer.h"
#include "FakeSpeechCharacter.h"
#include "SequencerFakes.h"

#include "locations/EntryFolder.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "player/Transport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Volumes with the simulated time at which they were set.
class TimedPlayer : public FakeMediaPlayer
{
public:
    // Keeps a reference to the clock, which therefore has to outlive the player. In Rig it is
    // declared before mp1 for this reason.
    explicit TimedPlayer(const FakeClock& c) : clock(c) {}
    void setVolume(long v) override
    {
        FakeMediaPlayer::setVolume(v);
        timed << std::make_pair(clock.t, v);
    }
    const FakeClock& clock;
    QList<std::pair<double, long>> timed;
};

struct Rig
{
    // The playlist, settings and folder are attached before any test calls Play(), since entries,
    // gain and browse folder are read from them.
    Rig()
    {
        seq.attach(playlist, values, folder);
        playlist.add(u"A - One"_qs, u"/m/a.mp3"_qs);
        playlist.add(u"B - Two"_qs, u"/m/b.mp3"_qs);
        playlist.add(u"C - Three"_qs, u"/m/c.mp3"_qs);
    }

    // Lets the voice finish and the track end, and runs until the next track opens or the
    // sequence ends.
    void playThrough()
    {
        const QString file = mp1.file;
        // The file name alone would not reveal that the same file was opened again, so its
        // openings are counted as well.
        const int opened = mp1.log.count(u"FileName="_qs + file);
        // An empty speech queue lets a sequence still waiting for the voice go on to its fade.
        spk.queued = 0;
        mp1.end();
        clock.advanceUntil(
            [&] {
                return seq.liveSequences() == 0 || mp1.log.count(u"FileName="_qs + file) > opened ||
                       mp1.file != file;
            },
            60);
    }

    // Advances to the end of the fade-up of the track that just started.
    void pastFadeUp()
    {
        spk.queued = 0;
        // One speech poll of 0.5 s, then the 11 default volume steps of 0.1 s, and 0.05 s to land
        // clearly behind the last one.
        clock.advance(0.5 + 11 * 0.1 + 0.05);
    }

    // Members are built in this order and destroyed in reverse. The sequencer and the transport
    // hold on to the objects above them, so they have to stay last.
    ShowState s;
    EntryFolder folder{QDir::currentPath()};
    FakeClock clock;
    TimedPlayer mp1{clock};
    FakeMediaPlayer mp2, mp3;
    FakeSpeechCharacter spk;
    FakeDisplay display;
    FakePlaylist playlist;
    FakeValues values;
    Sequencer seq{s, mp1, spk, display, clock};
    Transport transport{s, seq, mp1, mp2, mp3, spk, display};
};

// Lists the files in the order they were opened, without the 9 characters of "FileName=". A file
// that failed to open is listed too.
QStringList opened(const FakeMediaPlayer& mp)
{
    QStringList out;
    for (const QString& entry : mp.log)
        if (entry.startsWith(u"FileName="))
            out << entry.mid(9);
    return out;
}

} // namespace

class TestSequencer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeTracksEndToEnd()
    {
        Rig r;
        const double t0 = r.clock.t;
        r.spk.queued = 0;
        r.seq.Play();
        QCOMPARE(r.s.i(), 0);
        QCOMPARE(r.playlist.selection, 0);
        // The volume is lowered right after Play, before any simulated time passes, so the
        // announcement is heard over quiet music.
        QCOMPARE(r.mp1.log, (QStringList{u"FileName=/m/a.mp3"_qs, u"Play"_qs, u"Volume=-1300"_qs}));
        QCOMPARE(r.spk.spoken, QStringList{u"Und jetzt kommt A mit dem super Titel One"_qs});
        // "1. A - One" has 10 characters and is filled up to 18 before the time.
        QCOMPARE(r.display.text, u"1. A - One"_qs + QString(8, u' ') + u" (00:00)");

        // The voice speaks for 0.7 s: two polls, so the fade starts at 1.0 s.
        r.spk.queued = 1;
        r.clock.advance(0.7);
        r.spk.finish();
        r.clock.advance(5);
        // One value is set at the start and 11 during the fade. The first fade value repeats
        // -1300.
        QCOMPARE(r.mp1.timed.size(), 12);
        for (int k = 0; k < 11; ++k) {
            QCOMPARE(r.mp1.timed[k + 1].second, -1300 + 123 * k);
            // Each step waits 0.1 s before it sets its volume, so the first comes at 1.1 s and the
            // last at 2.1 s. QCOMPARE compares doubles with a tolerance, which the sums of 0.1
            // need.
            QCOMPARE(r.mp1.timed[k + 1].first, t0 + 1.0 + 0.1 * (k + 1));
        }

        r.mp1.position = 83.7;
        // One scroll step is enough for the display to pick up the new position.
        r.clock.advance(0.2);
        QCOMPARE(r.display.text, u"1. A - One"_qs + QString(8, u' ') + u" (01:23)");

        r.playThrough();
        QCOMPARE(r.s.i(), 1);
        QCOMPARE(r.playlist.selection, 1);
        r.playThrough();
        QCOMPARE(r.s.i(), 2);
        r.playThrough();
        QCOMPARE(opened(r.mp1), (QStringList{u"/m/a.mp3"_qs, u"/m/b.mp3"_qs, u"/m/c.mp3"_qs}));
        QCOMPARE(r.display.text, u"(stopped)"_qs);
        QCOMPARE(r.s.i(), -1);
        // The end of the list resets i but leaves the last entry selected.
        QCOMPARE(r.playlist.selection, 2);
        QCOMPARE(r.seq.liveSequences(), 0);
        QCOMPARE(r.spk.spoken.size(), 3);
    }

    void endOfTrackNoticedAtOnce()
    {
        Rig r;
        r.seq.Play();
        r.pastFadeUp();
        r.clock.advance(0.05);
        r.mp1.end();
        // No time passes here: advancing by 0 just runs what is already due, so the next track
        // must have been started by the end itself.
        r.clock.advance(0);
        QCOMPARE(r.s.i(), 1);
        // A player that stops without a word is noticed at the next scroll step, not at the end
        // of the pass ("2. B - Two  " is 12 steps of 0.2 s).
        r.pastFadeUp();
        r.clock.advance(0.05);
        // Setting the state directly bypasses end(), so the sequence has to find out by looking at
        // the player.
        r.mp1.state = IMediaPlayer::Stopped;
        r.clock.advance(0.2);
        QCOMPARE(r.s.i(), 2);
    }

    void emptyPlaylistOnlyClearsStopit()
    {
        Rig r;
        r.playlist.names.clear();
        r.playlist.paths.clear();
        // Sets stopit first, so that the check below shows Play() clearing it even with nothing to
        // play.
        r.s.stopped();
        r.seq.Play();
        QVERIFY(!r.s.stopit());
        QVERIFY(r.mp1.log.isEmpty());
        QCOMPARE(r.seq.liveSequences(), 0);
    }

    void playWhilePausedResumes()
    {
        Rig r;
        r.seq.Play();
        r.pastFadeUp();
        r.transport.Pause();
        QCOMPARE(r.mp1.state, int(IMediaPlayer::Paused));
        // Clearing the log leaves just what the second Play() does: it resumes the track without
        // opening the file or announcing it again.
        r.mp1.log.clear();
        r.seq.Play();
        QCOMPARE(r.mp1.log, QStringList{u"Play"_qs});
        QCOMPARE(r.s.i(), 0);
        QCOMPARE(r.spk.spoken.size(), 1);
    }

    void playWhilePlayingSkipsAndOldSequenceStops()
    {
        Rig r;
        r.seq.Play();
        r.pastFadeUp();
        r.seq.Play();
        QCOMPARE(r.s.i(), 1);
        // The skip started a new sequence, so the old one must have ended. Two at once would both
        // set volumes and move on.
        QCOMPARE(r.seq.liveSequences(), 1);
        // Play at the last entry ends the list, and the track plays on with nothing after it.
        r.seq.Play();
        r.seq.Play();
        QCOMPARE(r.display.text, u"(stopped)"_qs);
        QCOMPARE(r.s.i(), -1);
        // With the list ended, no later step may touch the player, not even to stop it.
        const QStringList before = r.mp1.log;
        r.clock.advance(30);
        QCOMPARE(r.mp1.log, before);
    }

    void announcementStillSpokenIsFinishedFirst()
    {
        Rig r;
        r.seq.Play();
        r.transport.PlaySelected(); // entry 0 is selected: plays it again
        // The second announcement is queued behind the first instead of replacing it.
        QCOMPARE(r.spk.queued, 2);
        QVERIFY(!r.spk.log.contains(u"StopAll"_qs));
        r.clock.advance(3);
        QCOMPARE(r.mp1.volume, -1300L);
        r.spk.finish();
        // Finishing one of the two announcements is not enough: the volume stays down until the
        // queue is empty, however much time passes.
        r.clock.advance(3);
        QCOMPARE(r.mp1.volume, -1300L);
        r.spk.finish();
        r.clock.advance(3);
        QCOMPARE(r.mp1.volume, -70L);
    }

    void stopDuringTheSpeechWait()
    {
        Rig r;
        r.seq.Play();
        r.clock.advance(0.3);
        r.transport.Stop();
        // mid(2) skips opening and playing the file. Stop also rewinds the track to 0.
        QCOMPARE(r.mp1.commands().mid(2), (QStringList{u"Stop"_qs, u"CurrentPosition=0"_qs}));
        QCOMPARE(r.mp2.log, QStringList{u"Stop"_qs});
        QCOMPARE(r.mp3.log, QStringList{u"Stop"_qs});
        QCOMPARE(r.spk.queued, 0);
        // Stop steps i back from 0 to -1, and the next Play() moves it forward to 0 again, which
        // is why a.mp3 is opened twice.
        QCOMPARE(r.s.i(), -1);
        // The sequence finishes its phases without redrawing the display, then ends.
        r.clock.advance(20);
        QCOMPARE(r.display.text, u"(stopped)"_qs);
        QCOMPARE(r.seq.liveSequences(), 0);
        // Play then starts the first entry again.
        r.seq.Play();
        QCOMPARE(opened(r.mp1), (QStringList{u"/m/a.mp3"_qs, u"/m/a.mp3"_qs}));
    }

    void stopDuringAScrollPassRestartsThatEntry()
    {
        Rig r;
        r.seq.Play();
        r.playThrough();
        r.playThrough();
        r.pastFadeUp();
        QCOMPARE(r.s.i(), 2);
        r.transport.Stop();
        // i now points before the stopped entry, so the Play() below opens the third entry again,
        // not the one after it.
        QCOMPARE(r.s.i(), 1);
        r.clock.advance(0.2 * 12);
        QCOMPARE(r.display.text, u"(stopped)"_qs);
        QCOMPARE(r.seq.liveSequences(), 0);
        r.seq.Play();
        QCOMPARE(opened(r.mp1).last(), u"/m/c.mp3"_qs);
    }

    void transportIndexes_data()
    {
        QTest::addColumn<int>("tracksPlayed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expectedOpen");
        QTest::addColumn<int>("expectedI");

        QTest::newRow("previous at the third plays the second")
            << 3 << u"prev"_qs << u"/m/b.mp3"_qs << 1;
        QTest::newRow("previous at the second plays the first")
            << 2 << u"prev"_qs << u"/m/a.mp3"_qs << 0;
        // There is no entry before the first, so nothing is opened and i stays, but the voice is
        // still cut off.
        QTest::newRow("previous at the first only silences") << 1 << u"prev"_qs << QString() << 0;
        QTest::newRow("previous before anything played") << 0 << u"prev"_qs << QString() << -1;
        QTest::newRow("next at the first plays the second")
            << 1 << u"next"_qs << u"/m/b.mp3"_qs << 1;
        QTest::newRow("next before anything played") << 0 << u"next"_qs << u"/m/a.mp3"_qs << 0;
        QTest::newRow("next at the last does nothing") << 3 << u"next"_qs << QString() << 2;
    }

    void transportIndexes()
    {
        QFETCH(int, tracksPlayed);
        QFETCH(QString, command);
        QFETCH(QString, expectedOpen);
        QFETCH(int, expectedI);
        Rig r;
        // Play() starts the first track and each playThrough() one more, so the loop runs one time
        // less than tracksPlayed.
        if (tracksPlayed > 0)
            r.seq.Play();
        for (int k = 1; k < tracksPlayed; ++k)
            r.playThrough();
        // Gives the voice something to silence. The log is cleared below so that a StopAll found
        // later comes from the command under test.
        r.spk.queued = 1;
        const int openedBefore = static_cast<int>(opened(r.mp1).size());
        r.spk.log.clear();
        if (command == u"prev")
            r.transport.Previous();
        else
            r.transport.Next();
        const QStringList after = opened(r.mp1).mid(openedBefore);
        // value(0) gives an empty string when nothing was opened, which matches the QString() in
        // the rows.
        QCOMPARE(after.value(0), expectedOpen);
        QCOMPARE(int(r.s.i()), expectedI);
        const bool silenced = r.spk.log.contains(u"StopAll"_qs);
        // Previous silences the voice in every row, Next only when it opens a track.
        QCOMPARE(silenced, command == u"prev" || !expectedOpen.isEmpty());
    }

    void nextWhilePausedResumes()
    {
        Rig r;
        r.seq.Play();
        r.pastFadeUp();
        r.transport.Pause();
        r.transport.Next();
        // Next on a paused track resumes it and does not skip: the file of the first entry remains
        // the only one opened.
        QCOMPARE(r.mp1.state, int(IMediaPlayer::Playing));
        QCOMPARE(opened(r.mp1).size(), 1);
    }

    void pauseDuringTheAnnouncementEndsIt()
    {
        Rig r;
        r.seq.Play();
        r.transport.Pause();
        // Pausing drops the rest of the announcement, and the second Pause() resumes the music
        // without speaking it again.
        QCOMPARE(r.spk.queued, 0);
        QCOMPARE(r.mp1.state, int(IMediaPlayer::Paused));
        r.transport.Pause();
        QCOMPARE(r.mp1.state, int(IMediaPlayer::Playing));
        QCOMPARE(r.spk.spoken.size(), 1);
        QCOMPARE(r.spk.queued, 0);
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("expectedOpen");
        QTest::newRow("third entry") << 2 << u"/m/c.mp3"_qs;
        QTest::newRow("first entry") << 0 << u"/m/a.mp3"_qs;
        QTest::newRow("nothing selected") << -1 << QString();
    }

    void doubleClick()
    {
        QFETCH(int, selected);
        QFETCH(QString, expectedOpen);
        Rig r;
        r.playlist.selection = selected;
        r.transport.PlaySelected();
        QCOMPARE(opened(r.mp1).value(0), expectedOpen);
        // i ends up on the selected entry. With nothing selected, no file is opened and i keeps
        // its starting value of -1.
        QCOMPARE(int(r.s.i()), selected);
    }

    void missingFileReportedOnceThenOn()
    {
        Rig r;
        r.mp1.failingFiles.insert(u"/m/a.mp3"_qs);
        r.seq.Play();
        QCOMPARE(r.display.errors, QStringList{u"/m/a.mp3"_qs});
        // The entry is announced although its file could not be opened. The sequence then moves on
        // by itself, without end() being called.
        QCOMPARE(r.spk.spoken.size(), 1);
        r.spk.queued = 0;
        r.clock.advanceUntil([&] { return r.s.i() == 1; }, 30);
        QCOMPARE(r.display.errors.size(), 1);
        QCOMPARE(opened(r.mp1).last(), u"/m/b.mp3"_qs);
    }

    // Entries are opened where they lead from the browse folder, named by the file they lead to
    // when the display name is empty, and reported as they are written.
    void entriesOpenedWhereTheyLead()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        Rig r;
        r.values.settings.browsePath = dir.path() + u'/';
        r.playlist.names.clear();
        r.playlist.paths.clear();
        r.playlist.add({}, u"song.mp3"_qs);
        // A file URL is turned into a path with its percent codes decoded, while the Windows path
        // and the web address below are opened as written.
        r.playlist.add({}, u"file://"_qs + dir.path() + u"/Nena%20-%2099%20Luftballons.mp3");
        r.playlist.add({}, u"C:\\Music\\Artist - Title.mp3"_qs);
        r.playlist.add({}, u"http://radio.example/live/Jazz.mp3"_qs);
        r.mp1.failingFiles.insert(u"C:\\Music\\Artist - Title.mp3"_qs);
        r.seq.Play();
        // Play() starts the first of the four entries and three more passes reach the last.
        for (int k = 1; k < 4; ++k)
            r.playThrough();
        // The browse folder is where entries lead, not the process's working folder.
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(opened(r.mp1),
                 (QStringList{dir.path() + u"/song.mp3", dir.path() + u"/Nena - 99 Luftballons.mp3",
                              u"C:\\Music\\Artist - Title.mp3"_qs,
                              u"http://radio.example/live/Jazz.mp3"_qs}));
        QCOMPARE(r.spk.spoken.value(0), u"Und jetzt kommt song"_qs);
        // A name taken from the file is spoken whole. Display names such as "A - One" are split at
        // the dash into artist and title.
        QCOMPARE(r.spk.spoken.value(1), u"Und jetzt kommt Nena - 99 Luftballons"_qs);
        QCOMPARE(r.spk.spoken.value(3), u"Und jetzt kommt Jazz"_qs);
        QCOMPARE(r.display.errors, QStringList{u"C:\\Music\\Artist - Title.mp3"_qs});
    }

    void failingPlayIsReported()
    {
        Rig r;
        r.mp1.failPlay = true;
        r.seq.Play();
        QCOMPARE(r.display.errors, QStringList{u"/m/a.mp3"_qs});
        // A failed Play is reported but does not cut the start short: the volume is still lowered.
        QCOMPARE(r.mp1.volume, -1300L);
    }

    void startFromTheFileErrorMessageEndsTheOldSequence()
    {
        Rig r;
        r.mp1.failingFiles.insert(u"/m/a.mp3"_qs);
        // Starts another entry from inside the error message, while the first Play() has not
        // returned yet.
        r.display.onFileError = [&] {
            r.display.onFileError = nullptr;
            r.playlist.selection = 2;
            r.transport.PlaySelected();
        };
        r.seq.Play();
        // The old sequence took no step after its message: no announcement of the first entry.
        QCOMPARE(r.spk.spoken, QStringList{u"Und jetzt kommt C mit dem super Titel Three"_qs});
        QCOMPARE(r.s.i(), 2);
        QCOMPARE(r.seq.liveSequences(), 1);
    }

    void tagFailureSwitchesToDisplayNames()
    {
        Rig r;
        r.mp1.artists[u"/m/a.mp3"_qs] = u"Tag Artist"_qs;
        r.mp1.titles[u"/m/a.mp3"_qs] = u"Tag Title"_qs;
        // The third track has an artist tag so that the last check can tell tags from display
        // names.
        r.mp1.artists[u"/m/c.mp3"_qs] = u"Other"_qs;
        r.seq.Play();
        QCOMPARE(r.spk.spoken.last(),
                 u"Und jetzt kommt Tag Artist mit dem super Titel Tag Title"_qs);
        r.mp1.failTags = true;
        r.playThrough();
        QVERIFY(r.s.DisableID3());
        QCOMPARE(r.spk.spoken.last(), u"Und jetzt kommt B mit dem super Titel Two"_qs);
        // Tags can be read again from here on, yet DisableID3 stays set, so the third entry is
        // announced by its display name and not as "Other".
        r.mp1.failTags = false;
        r.playThrough();
        QCOMPARE(r.spk.spoken.last(), u"Und jetzt kommt C mit dem super Titel Three"_qs);
    }

    void silentCharacterDoesNotStopTheSequence()
    {
        Rig r;
        // With no character loaded nothing is spoken and there is nothing to wait for. 2 s cover
        // the 0.5 s poll and the 1.1 s fade.
        r.spk.loaded = false;
        r.seq.Play();
        QVERIFY(r.spk.spoken.isEmpty());
        r.clock.advance(2);
        QCOMPARE(r.mp1.volume, -70L);
    }

    void longTextScrolls()
    {
        Rig r;
        r.playlist.names[0] = u"Long Artist - Long Title"_qs; // "1. " + 24 + "  " = 29
        r.seq.Play();
        r.spk.queued = 0;
        // The fade sets its last volume at 0.5 + 1.1 = 1.6 s. At 1.55 s scrolling has not begun,
        // at 1.65 s it has.
        r.clock.advance(1.55);
        QVERIFY(!r.display.scrollPointer);
        r.clock.advance(0.1);
        QVERIFY(r.display.scrollPointer);
        const QString text = r.s.TextToShow();
        QCOMPARE(text.size(), 29);
        r.clock.advance(0.2 * 3);
        // Doubling the text spares the wrap-around, and c counts from 1, hence c - 1.
        QCOMPARE(r.display.text.left(18), QString(text + text).mid(r.s.c() - 1, 18));
        // Held by the mouse: no advance, and the pass does not end although the track has.
        r.s.holdDisplay(0);
        const int c = r.s.c();
        r.mp1.end();
        r.clock.advance(20);
        QCOMPARE(r.s.c(), c);
        QCOMPARE(r.s.i(), 0);
        r.s.releaseDisplay();
        // After the release, 30 steps are enough to finish a pass over 29 characters, and only
        // then does the next entry start.
        r.clock.advance(0.2 * 30);
        QCOMPARE(r.s.i(), 1);
        // The pointer stays for shorter texts.
        QVERIFY(r.display.scrollPointer);
    }

    void entriesRemovedWhilePlaying()
    {
        Rig r;
        r.seq.Play();
        r.playThrough();
        r.pastFadeUp();
        r.playlist.names.clear();
        r.playlist.paths.clear();
        r.clock.advance(1);
        // i still is 1, so the number stays. The name is empty, which leaves "2. " and the two
        // closing blanks.
        QCOMPARE(r.display.text.left(5), u"2.   "_qs);
        r.mp1.end();
        r.clock.advance(5);
        QCOMPARE(r.display.text, u"(stopped)"_qs);
        QCOMPARE(r.s.i(), -1);
    }

    void gainAndFadeTexts_data()
    {
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("fadeUp");
        QTest::addColumn<long>("lowered");
        QTest::addColumn<long>("second");
        // A fade time of 0.5 gives a step of 200 - 38.5 = 161.5, rounded to 162, and -650 + 162 =
        // -488.
        QTest::newRow("decimal comma") << u"6,5"_qs << u"0,5"_qs << -650L << -488L;
        QTest::newRow("decimal point") << u"6.5"_qs << u"0.5"_qs << -650L << -488L;
        QTest::newRow("not numbers take the defaults") << u"loud"_qs << u""_qs << -1300L << -1177L;
    }

    void gainAndFadeTexts()
    {
        QFETCH(QString, gain);
        QFETCH(QString, fadeUp);
        QFETCH(long, lowered);
        QFETCH(long, second);
        Rig r;
        r.values.settings.gain = gain;
        r.values.settings.fadeUp = fadeUp;
        r.seq.Play();
        r.spk.queued = 0;
        r.clock.advance(0.5 + 0.25);
        // The lowered volume appears twice: once when the track starts and once as the first value
        // of the fade.
        QCOMPARE(r.mp1.volumes.mid(0, 3), (QList<long>{lowered, lowered, second}));
        QVERIFY(r.display.errors.isEmpty());
    }

    void gainChangeTakesEffectAtItsNextUse()
    {
        Rig r;
        r.seq.Play();
        // The gain changes after the track was lowered by the old one. The fade reads it anew, so
        // it starts at -600 instead of -1300.
        r.values.settings.gain = u"6"_qs;
        r.spk.queued = 0;
        r.clock.advance(0.55);
        r.clock.advance(0.1);
        QCOMPARE(r.mp1.volumes, (QList<long>{-1300, -600}));
    }

    void modalWindowHoldsTheSequence()
    {
        Rig r;
        r.seq.Play();
        r.spk.queued = 0;
        r.display.modalOpen = true;
        r.clock.advance(10);
        // Only the volume set at the start is there: 10 s would be enough for the whole fade, but
        // nothing advances behind an open modal window.
        QCOMPARE(r.mp1.volumes.size(), 1);
        r.display.modalOpen = false;
        r.clock.advance(0.06);
        // The 1.26 s after closing cover the fade of 1.1 s but not another 0.5 s poll before it,
        // so the wait is not started over.
        r.clock.advance(1.2);
        QCOMPARE(r.mp1.volume, -70L);
    }

    void manyStartRequestsStayFlat()
    {
        Rig r;
        for (int n = 0; n < 10000; ++n) {
            r.seq.Play();
            // Play() at the last entry ends the list and leaves no sequence, so the count may be 0
            // as well as 1.
            QVERIFY(r.seq.liveSequences() <= 1);
        }
        r.clock.advance(1);
        // Replaced sequences must not leave their timers behind: after 10000 starts, at most two
        // waits may be pending.
        QVERIFY(r.clock.pending() <= 2);
    }
};

QTEST_GUILESS_MAIN(TestSequencer)
#include "tst_sequencer.moc"
