// The whole player on a sound server of its own that dies, comes back, stalls and loses its
// sink, as desktops' servers do: the window always answers, and music and speech come back.
#include "PrivatePulse.h"
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a click may take while the sound server is stalled.
constexpr qint64 AnswerMs = 500;
constexpr double TrackSeconds = 3;

qint64 msTaken(const std::function<void()>& action)
{
    QElapsedTimer taken;
    taken.start();
    action();
    return taken.elapsed();
}

int noticesShown()
{
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top);
            box && box->isVisible() && box->windowTitle() == u"No audio output"_s)
            ++shown;
    return shown;
}

} // namespace

class TestSoundServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        for (int n = 0; n < 4; ++n) {
            const QString path =
                TestMedia::tone(m_dir.path(), u"t%1.wav"_s.arg(n), 7, u"Artist %1"_s.arg(n),
                                u"Title %1"_s.arg(n), 440 + 110 * n);
            QVERIFY(!path.isEmpty());
            m_tracks << PlaylistEntry{u"t%1"_s.arg(n), path};
        }
        m_app = std::make_unique<VandrelApp>();
        m_app->start();
        QVERIFY(m_app->setupWindow());
    }

    void cleanupTestCase()
    {
        m_pulse.resume();
        m_app.reset();
    }

    // Announcement and music both reach the server: two streams, and sound at its monitor.
    void playsAndSpeaks()
    {
        startList();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordedPeak(500) > 0.05, 5000);
    }

    // The server is killed while the voice speaks and comes back: the next track is announced
    // and played on the new one, and the notice of the outage is gone.
    void killedDuringSpeech()
    {
        startList();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        const int index = m_app->state().i();
        m_pulse.kill();
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->state().i() > index, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordedPeak(500) > 0.05, 5000);
        QCOMPARE(noticesShown(), 0);
    }

    // Killed while the music plays alone: the notice, once, and the next track plays and is
    // announced on the new server, which takes the notice away.
    void killedDuringMusic()
    {
        startList();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 8000);
        const int index = m_app->state().i();
        m_pulse.kill();
        QTRY_COMPARE_WITH_TIMEOUT(noticesShown(), 1, 5000);
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->state().i() > index, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordedPeak(500) > 0.05, 5000);
        QTRY_COMPARE(noticesShown(), 0);
    }

    // Every sink goes away mid-track: the notice once, the next track plays on in silence,
    // and once a sink is there again the one after plays and speaks on it.
    void sinksGoAway()
    {
        startList();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 8000);
        const int index = m_app->state().i();
        QVERIFY(m_pulse.pactl({u"unload-module"_s, u"module-null-sink"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(noticesShown(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->state().i() > index, 10000);
        QTRY_VERIFY(m_app->mp1().CurrentPosition() > 0.5);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(noticesShown(), 1);

        QVERIFY(
            m_pulse.pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name=vandrel_null"_s}));
        QVERIFY(m_pulse.pactl({u"set-default-sink"_s, u"vandrel_null"_s}));
        m_app->window().cmdNext->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordedPeak(500) > 0.05, 5000);
        QTRY_COMPARE(noticesShown(), 0);
    }

    // The only sink goes away mid-show, under tracks that need a decoder: no file message, the
    // notice once, and the next tracks play on the clock, silently.
    void sinkGoesUnderDecodedTracks()
    {
        QList<PlaylistEntry> tracks;
        for (int n = 0; n < 4; ++n) {
            const QString path = TestMedia::tone(m_dir.path(), u"d%1.mp3"_s.arg(n), TrackSeconds,
                                                 {}, {}, 330 + 110 * n);
            QVERIFY(!path.isEmpty());
            tracks << PlaylistEntry{u"d%1"_s.arg(n), path};
        }
        int fileMessages = 0;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&fileMessages] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->windowTitle() == u"File not found"_s) {
                ++fileMessages;
                modal->close();
            }
        });
        watch.start();
        startList(tracks);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 8000);
        const int index = m_app->state().i();
        QVERIFY(m_pulse.pactl({u"unload-module"_s, u"module-null-sink"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(noticesShown(), 1, 5000);

        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->state().i(), index + 1, 10000);
        const qint64 second = clock.elapsed();
        QTRY_VERIFY(m_app->mp1().CurrentPosition() > 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->state().i(), index + 2, 15000);
        // A whole track ran between, at the pace of its sound.
        QVERIFY2(clock.elapsed() - second > (TrackSeconds - 0.3) * 1000,
                 qPrintable(QString::number(clock.elapsed() - second)));
        QCOMPARE(fileMessages, 0);
        QCOMPARE(noticesShown(), 1);

        QVERIFY(
            m_pulse.pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name=vandrel_null"_s}));
        QVERIFY(m_pulse.pactl({u"set-default-sink"_s, u"vandrel_null"_s}));
        m_app->window().cmdNext->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        QTRY_COMPARE(noticesShown(), 0);
        QCOMPARE(fileMessages, 0);
    }

    // Stalled mid-announcement: every button answers at once, the speech wait ends on its own
    // and the fade-up goes on; once the server runs again, so do music and speech.
    void stalled()
    {
        startList();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        frmMain& w = m_app->window();
        m_pulse.stall();
        QElapsedTimer stalledFor;
        stalledFor.start();
        for (QPushButton* button :
             {w.cmdPause, w.cmdPause, w.cmdStop, w.cmdPlay, w.cmdNext, w.cmdPrev, w.cmdNext}) {
            const qint64 ms = msTaken([button] { button->click(); });
            QVERIFY2(ms < AnswerMs, qPrintable(u"%1 took %2 ms"_s.arg(button->toolTip()).arg(ms)));
            QTest::qWait(100);
        }
        // The last announcement has its length and 2 s to make headway, then the fade-up runs.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->speech().Status(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.mp1.Volume(), -70L, 3000);
        QVERIFY(stalledFor.elapsed() < 15000);
        m_pulse.resume();
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.playingStreams() >= 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordedPeak(500) > 0.05, 5000);
        w.cmdNext->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
    }

    // Stalled before the track opens, while nothing plays: the player answers all the same.
    void stalledBeforeTheTrack()
    {
        frmMain& w = m_app->window();
        m_app->stop();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 0, 5000);
        m_pulse.stall();
        QElapsedTimer stalledFor;
        stalledFor.start();
        startList();
        QVERIFY2(stalledFor.elapsed() < AnswerMs,
                 qPrintable(QString::number(stalledFor.elapsed())));
        for (int n = 0; n < 6; ++n) {
            QTest::qWait(500);
            const qint64 ms = msTaken([&w] {
                w.mp1.CurrentPosition();
                w.cmdPause->click();
            });
            QVERIFY2(ms < AnswerMs, qPrintable(u"Pause took %1 ms"_s.arg(ms)));
        }
        m_pulse.resume();
        w.cmdNext->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
    }

    // Quitting while the server stalls ends at once.
    void quitWhileStalled()
    {
        startList();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 2, 5000);
        m_pulse.stall();
        QTest::qWait(200);
        const qint64 ms = msTaken([this] {
            m_app->window().close();
            m_app.reset();
        });
        QVERIFY2(ms < AnswerMs, qPrintable(u"quitting took %1 ms"_s.arg(ms)));
        m_pulse.resume();
    }

private:
    // Stops whatever plays and plays the list from its first entry.
    void startList() { startList(m_tracks); }
    void startList(const QList<PlaylistEntry>& tracks)
    {
        m_app->stop();
        m_app->playlist().replaceEntries(tracks);
        m_app->state().listEnded();
        m_app->play();
    }

    PrivatePulse m_pulse;
    QTemporaryDir m_dir;
    QList<PlaylistEntry> m_tracks;
    std::unique_ptr<VandrelApp> m_app;
};

QTEST_MAIN(TestSoundServer)
#include "tst_soundserver.moc"
