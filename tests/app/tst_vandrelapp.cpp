// The composition root as the desktop's media controls see it.
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "settings/PronunciationFile.h"
#include "ui/frmBroadcast.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

// Builds a whole VandrelApp in each test and drives it through its window, settings and playlist,
// as a user would. The output is a fakesink with sync=true: no sound device is needed, yet tracks
// last as long as they would when heard, so shows can be timed. Most of what the app does arrives
// through the event loop, hence the QTRY macros between an action and its check. The tests that
// play by relative names also put back the working directory.
class TestVandrelApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The current track names the file its entry leads to, not the entry's text.
    void currentTrackIsWhereTheEntryLeads()
    {
        QTemporaryDir dir;
        QVERIFY(!TestMedia::tone(dir.path(), u"Artist - Title.wav"_qs, 5.0).isEmpty());
        // Put back after the stop and before the comparisons: a failed QCOMPARE returns at once
        // and would leave later tests in another folder.
        const QString before = QDir::currentPath();
        VandrelApp app(u"fakesink sync=true"_qs);
        app.window().startup();
        // The window need not be there as soon as startup() returns, so the event loop runs until
        // it is.
        QTRY_VERIFY(app.setupWindow());
        app.settings().setBrowseFolder(dir.path() + u'/');
        // The display text and the file name differ on purpose, and the name is relative: the path
        // compared below only comes out right if the entry is resolved against the browse folder.
        app.playlist().appendEntries({{u"Shown"_qs, u"Artist - Title.wav"_qs}});

        app.play();
        // Taken while the track plays and kept as a value, so it can be compared after the stop.
        const IPlaybackControl::Track track = app.currentTrack();
        app.stop();
        QDir::setCurrent(before);
        QCOMPARE(track.index, 0);
        QCOMPARE(track.path, QDir(dir.path()).filePath(u"Artist - Title.wav"_qs));
        // No tags and no dash in the display name: the file it leads to names it.
        QCOMPARE(track.title, u"Artist - Title"_qs);
        QCOMPARE(app.playState(), int(IMediaPlayer::Stopped));
    }

    // The settings window is built when it is first shown; the show has the pronunciations
    // without it.
    void setupWindowBuiltWhenFirstShown()
    {
        QTemporaryDir config;
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        // Has to be set before path() is asked and the app is built, so that both work in the
        // temporary folder and not in the user's own configuration.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString path = PronunciationFile::path();
        // QFile creates the file but not the folders above it.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AC/DC = A C D C\n");
        file.close();
        {
            // The inner block destroys the app before XDG_CONFIG_HOME is put back, so its whole
            // life is spent with the temporary configuration.
            VandrelApp app(u"fakesink sync=true"_qs);
            app.start();
            QTRY_COMPARE(app.settings().pronunciations().size(), 1);
            // Checked after the pronunciations have arrived and before the click, which shows that
            // loading them did not build the window.
            QVERIFY(!app.window().setupWindow());
            app.window().chkPL->click();
            QVERIFY(app.window().setupWindow());
            QVERIFY(app.window().setupWindow()->isVisible());
        }
        // qgetenv gives an empty array for a variable that was not set, and then it is removed
        // again instead of being set to nothing.
        if (before.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", before);
    }

    // A show played to its end with a record folder leaves one recording in the format chosen,
    // as long as the show, and its cue sheet, which names both entries where they start;
    // without one, nothing is written. A broadcast to a server that is not there changes none
    // of it.
    void recordsTheShow_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("broadcast");
        QTest::newRow("recorded") << true << u"ogg"_qs << u".ogg"_qs << false;
        QTest::newRow("recorded as FLAC") << true << u"flac"_qs << u".flac"_qs << false;
        QTest::newRow("not recorded") << false << u"ogg"_qs << QString() << false;
        QTest::newRow("recorded while broadcasting") << true << u"ogg"_qs << u".ogg"_qs << true;
    }
    void recordsTheShow()
    {
        QFETCH(bool, record);
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QFETCH(bool, broadcast);
        QTemporaryDir dir;
        // The two tones cover both ways to a title: the first has only its file name, the second
        // has artist and title tags that its file name does not fully give.
        QVERIFY(!TestMedia::tone(dir.path(), u"Die Ärzte - Eins.wav"_qs, 0.6).isEmpty());
        QVERIFY(!TestMedia::tone(dir.path(), u"Zwei.wav"_qs, 0.6, u"Die Ärzte"_qs, u"Zwei"_qs, 660)
                     .isEmpty());
        // A folder apart from the tones, so that the listing below holds nothing but what the show
        // wrote.
        const QString shows = QDir(dir.path()).filePath(u"shows"_qs);
        QVERIFY(QDir().mkpath(shows));
        const QString before = QDir::currentPath();
        VandrelApp app(u"fakesink sync=true"_qs);
        app.window().startup();
        app.settings().setBrowseFolder(dir.path() + u'/');
        if (record)
            QVERIFY(app.settings().set(&SettingsValues::recordFolder, shows));
        app.settings().set(&SettingsValues::recordFormat, format);
        app.playlist().appendEntries(
            {{u"a"_qs, u"Die Ärzte - Eins.wav"_qs, true}, {u"b"_qs, u"Zwei.wav"_qs, true}});
        if (broadcast) {
            IcecastTarget nowhere;
            nowhere.host = u"127.0.0.1"_qs;
            // Nothing is expected to listen here. broadcasting() has to be true all the same, as
            // it tells that a broadcast was asked for, not that a server answered.
            nowhere.port = 9;
            nowhere.mount = u"/live"_qs;
            app.broadcastTo(nowhere);
            QVERIFY(app.broadcasting());
        }

        // Started before play() and read after the sequencer has ended, so the time measured is an
        // upper bound for the recording's length.
        QElapsedTimer show;
        show.start();
        app.play();
        QTRY_COMPARE_WITH_TIMEOUT(app.playState(), int(IMediaPlayer::Stopped), 10000);
        // The player can be stopped while the sequencer still runs, so both are waited for before
        // the folder is read.
        QTRY_COMPARE_WITH_TIMEOUT(app.sequencer().running(), false, 5000);
        const double lasted = show.elapsed() / 1000.0;
        QDir::setCurrent(before);
        // Sorted by name, .cue comes before .flac and .ogg when both files share a base name, so
        // files[0] is the cue sheet and files[1] the recording.
        const QStringList files = QDir(shows).entryList(QDir::Files, QDir::Name);
        if (!record) {
            QCOMPARE(files, QStringList());
            return;
        }
        QCOMPARE(files.size(), 2);
        QVERIFY(files[0].endsWith(u".cue"_qs));
        QVERIFY(files[1].endsWith(extension));
        QVERIFY(QFileInfo(QDir(shows).filePath(files[1])).size() > 0);
        const QString wavFile = dir.filePath(u"show.wav"_qs);
        // Decoding to WAV lets one reader measure either format. An exit code of 0 also means that
        // the recording could be read to its end; a tool that fails to start gives a negative
        // value.
        QCOMPARE(QProcess::execute(
                     u"gst-launch-1.0"_qs,
                     {u"-q"_qs, u"filesrc"_qs, u"location="_qs + QDir(shows).filePath(files[1]),
                      u"!"_qs, u"decodebin"_qs, u"!"_qs, u"audioconvert"_qs, u"!"_qs, u"wavenc"_qs,
                      u"!"_qs, u"filesink"_qs, u"location="_qs + wavFile}),
                 0);
        const auto wav = TestMedia::readWav(wavFile);
        QVERIFY(wav);
        // Both tracks, and the show's end once the last has run out.
        QVERIFY2(wav->seconds() > 1.1 && wav->seconds() < lasted + 0.1,
                 qPrintable(u"%1 s recorded of a show of %2 s"_qs.arg(wav->seconds()).arg(lasted)));
        QFile cue(QDir(shows).filePath(files[0]));
        QVERIFY(cue.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(cue.readAll());
        // The line break right after the closing quote makes this the whole title: without tags
        // the file name stands undivided.
        QVERIFY2(text.contains(u"TRACK 01 AUDIO\n    TITLE \"Die Ärzte - Eins\"\n"_qs),
                 qPrintable(text));
        QVERIFY2(text.contains(u"TRACK 02 AUDIO\n    TITLE \"Zwei\""_qs), qPrintable(text));
        // The sheet names the recording without its folder, so the two can be moved together.
        QVERIFY2(text.contains(u"FILE \"%1\" WAVE\n"_qs.arg(files[1])), qPrintable(text));
        QVERIFY2(text.contains(u"TITLE \"Zwei\"\n    PERFORMER \"Die Ärzte\"\n"_qs),
                 qPrintable(text));
        // Reached by the rows without a broadcast too, so stopping has to be harmless when none
        // runs.
        app.stopBroadcast();
        QVERIFY(!app.broadcasting());
    }

    // "Broadcast..." in the window menu opens the broadcast's window beside the player.
    void broadcastWindowFromTheMenu()
    {
        VandrelApp app(u"fakesink sync=true"_qs);
        app.window().startup();
        QVERIFY(!app.broadcastWindow()->isVisible());
        // The action is found by its exact text. If none matches, nothing is triggered and the
        // visibility check below fails.
        for (QAction* a : app.window().windowMenu()->actions()) {
            if (a->text() == u"Broadcast..."_qs)
                a->trigger();
        }
        QVERIFY(app.broadcastWindow()->isVisible());
        QVERIFY(app.broadcastWindow()->isWindow());
    }

    // With level tracks on, an entry's tooltip tells its loudness and gain at the target.
    void playlistToolTipTellsTheLevel()
    {
        QTemporaryDir dir;
        const QString plain = TestMedia::tone(dir.path(), u"plain.wav"_qs, 1.0);
        const QString tagged = dir.filePath(u"tagged.flac"_qs);
        // The tags are written by ffmpeg into a FLAC copy, so the loudness shown can be foretold
        // from the tag and not from the tone.
        QCOMPARE(QProcess::execute(u"ffmpeg"_qs,
                                   {u"-v"_qs, u"error"_qs, u"-i"_qs, plain, u"-metadata"_qs,
                                    u"REPLAYGAIN_TRACK_GAIN=-4.00 dB"_qs, u"-metadata"_qs,
                                    u"REPLAYGAIN_TRACK_PEAK=0.5"_qs, tagged}),
                 0);
        VandrelApp app(u"fakesink sync=true"_qs);
        app.window().startup();
        QTRY_VERIFY(app.setupWindow());
        app.playlist().appendEntries({{u"Tagged"_qs, tagged}});
        frmSetup& setup = *app.setupWindow();
        setup.show();
        // The tooltip is asked for at an entry's place in the list, which needs a window that is
        // laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&setup));
        QListView& list = *setup.lstPL;
        // Sends the help event to the viewport, where item views take it, instead of waiting for
        // the mouse to rest. An empty string means that no tooltip came up.
        const auto tip = [&] {
            const QPoint at = list.visualRect(app.playlist().index(0)).center();
            QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
            QApplication::sendEvent(list.viewport(), &help);
            const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
            QToolTip::hideText();
            return text;
        };
        QCOMPARE(tip(), QString());
        QVERIFY(app.settings().set(&SettingsValues::levelTracks, true));
        // ReplayGain counts from -18 LUFS, so a gain of -4 dB means the track is at -18 + 4 = -14
        // LUFS. At a target of -18 the gain is -4 dB again.
        QCOMPARE(tip(), u"Loudness -14.0 LUFS, gain -4.0 dB"_qs);
        QVERIFY(app.settings().set(&SettingsValues::loudnessTarget, u"-23"_qs));
        // The loudness stays and only the gain follows the target: -23 + 14 = -9 dB.
        QCOMPARE(tip(), u"Loudness -14.0 LUFS, gain -9.0 dB"_qs);
    }

    // A show waiting for its start time counts down in the display until Play or Stop; with
    // nothing to play, Play gives the display back as it was before the countdown.
    void startTimeCancelledByPlayOrStop_data()
    {
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("entries");
        QTest::newRow("Play") << true << true;
        QTest::newRow("Stop") << false << true;
        QTest::newRow("Play, empty playlist") << true << false;
    }
    void startTimeCancelledByPlayOrStop()
    {
        QFETCH(bool, play);
        QFETCH(bool, entries);
        QTemporaryDir dir;
        const QString tone = TestMedia::tone(dir.path(), u"tone.wav"_qs, 5.0);
        QVERIFY(!tone.isEmpty());
        VandrelApp app(u"fakesink sync=true"_qs);
        app.window().startup();
        QTRY_VERIFY(app.setupWindow());
        if (entries)
            app.playlist().appendEntries({{u"Tone"_qs, tone}});
        const QString before = app.window().lblFile->text();
        // QTime wraps at midnight, so 22:30 gives 01:30. Dropping the seconds below brings the
        // start at most a minute nearer, still hours away.
        const QTime later = QTime::currentTime().addSecs(3 * 3600);
        Q_EMIT app.window().startTimeChosen(QTime(later.hour(), later.minute()));
        QVERIFY(app.startWaiter().waiting());
        QVERIFY(app.window().lblFile->text().startsWith(u"starts in "_qs));
        (play ? app.window().cmdPlay : app.window().cmdStop)->click();
        QVERIFY(!app.startWaiter().waiting());
        // Only Play with entries leads to playing; the tone of 5 s is long enough to be still
        // running here.
        QCOMPARE(app.playState(), play && entries ? IMediaPlayer::Playing : IMediaPlayer::Stopped);
        if (!entries) {
            QCOMPARE(app.window().lblFile->text(), before);
            return;
        }
        // In the Stop row nothing plays any more, and a second stop has to leave the same text.
        app.stop();
        QCOMPARE(app.window().lblFile->text(), u"(stopped)"_qs);
    }
};

QTEST_MAIN(TestVandrelApp)
#include "tst_vandrelapp.moc"
