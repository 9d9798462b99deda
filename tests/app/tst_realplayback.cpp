// The sequencer on the real media player and speech character, with sinks that need no sound
// server: each track is recorded to a WAV file of its own, so its level can be measured.
#include "SequencerFakes.h"
#include "TestHttpServer.h"
#include "TestMedia.h"

#include "locations/EntryFolder.h"
#include "platform/MediaPlayer.h"
#include "platform/QtClock.h"
#include "platform/SpeechCharacter.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Opens every track in a fresh player whose output goes to trackN.wav.
class RecordingPlayer : public IMediaPlayer
{
public:
    explicit RecordingPlayer(QString dir) : m_dir(std::move(dir)) {}

    bool setFileName(const QString& path) override
    {
        const QString out = m_dir + u"/track"_qs + QString::number(recordings.size()) + u".wav";
        recordings << out;
        m_inner = std::make_unique<MediaPlayer>(u"wavenc ! filesink sync=true location=\""_qs +
                                                out + u'"');
        m_inner->setEndHandler(m_endHandler);
        openedAt << clock.elapsed() / 1000.0;
        return m_inner->setFileName(path);
    }
    QString FileName() const override { return m_inner ? m_inner->FileName() : QString(); }
    bool Play() override { return m_inner && m_inner->Play(); }
    void Pause() override { m_inner->Pause(); }
    void Stop() override { m_inner->Stop(); }
    double CurrentPosition() const override { return m_inner ? m_inner->CurrentPosition() : 0; }
    void setCurrentPosition(double s) override { m_inner->setCurrentPosition(s); }
    double Duration() const override { return m_inner ? m_inner->Duration() : 0; }
    State PlayState() const override { return m_inner ? m_inner->PlayState() : Stopped; }
    void setVolume(long v) override { m_inner->setVolume(v); }
    long Volume() const override { return m_inner ? m_inner->Volume() : 0; }
    QString artist(bool* ok) const override { return m_inner->artist(ok); }
    QString title(bool* ok) const override { return m_inner->title(ok); }
    void setEndHandler(std::function<void()> handler) override
    {
        m_endHandler = std::move(handler);
        if (m_inner)
            m_inner->setEndHandler(m_endHandler);
    }

    QStringList recordings;
    QList<double> openedAt;
    QElapsedTimer clock;

private:
    QString m_dir;
    std::unique_ptr<MediaPlayer> m_inner;
    std::function<void()> m_endHandler;
};

class LoggingSpeech : public SpeechCharacter
{
public:
    LoggingSpeech() : SpeechCharacter(u"fakesink sync=true"_qs) {}
    bool Speak(const QString& text) override
    {
        spoken << text;
        return SpeechCharacter::Speak(text);
    }
    QStringList spoken;
};

} // namespace

class TestRealPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoTaggedTracksAnnouncedDuckedAndFaded()
    {
        QTemporaryDir dir;
        const QString one =
            TestMedia::tone(dir.path(), u"one.mp3"_qs, 6.0, u"Alpha"_qs, u"First"_qs);
        const QString two =
            TestMedia::tone(dir.path(), u"two.mp3"_qs, 2.0, u"Beta"_qs, u"Second"_qs);
        QVERIFY(!one.isEmpty() && !two.isEmpty());

        ShowState state;
        EntryFolder folder{QDir::currentPath()};
        RecordingPlayer mp1(dir.path());
        LoggingSpeech spk;
        QVERIFY(spk.Load(u"de"_qs));
        FakeDisplay display;
        QtClock clock;
        FakePlaylist playlist;
        playlist.add(u"one"_qs, one);
        playlist.add(u"two"_qs, two);
        FakeValues values;
        Sequencer sequencer(state, mp1, spk, display, clock);
        sequencer.attach(playlist, values, folder);

        mp1.clock.start();
        sequencer.Play();
        QVERIFY(spk.Status() != 0);
        QTRY_VERIFY_WITH_TIMEOUT(spk.Status() == 0, 15000);
        const double speechEnd = mp1.clock.elapsed() / 1000.0 - mp1.openedAt[0];
        QTRY_COMPARE_WITH_TIMEOUT(display.text, u"(stopped)"_qs, 40000);
        QCOMPARE(state.i(), -1);
        QCOMPARE(spk.spoken, (QStringList{u"Und jetzt kommt Alpha mit dem super Titel First"_qs,
                                          u"Und jetzt kommt Beta mit dem super Titel Second"_qs}));
        QCOMPARE(mp1.recordings.size(), 2);
        QVERIFY(display.errors.isEmpty());

        const auto first = TestMedia::readWav(mp1.recordings[0]);
        QVERIFY(first);
        QVERIFY2(first->seconds() > 5.5, qPrintable(QString::number(first->seconds())));
        // The voice speaks for well over a second, so the first second is lowered throughout;
        // the fade of 1.1 s follows its end.
        QVERIFY2(speechEnd > 1.0 && speechEnd + 1.8 < 5.5, qPrintable(QString::number(speechEnd)));
        const double ducked = TestMedia::rmsDbfs(*first, 0.2, 0.9);
        const double full = TestMedia::rmsDbfs(*first, speechEnd + 1.8, 5.8);
        // The fade ends on its last step, -70, not on 0.
        QVERIFY2(qAbs(full - ducked - 12.3) < 0.3,
                 qPrintable(u"ducked %1 dB, full %2 dB"_qs.arg(ducked).arg(full)));
        // The fade: from the first window clearly above the lowered level to the first one
        // near full level, in 50 ms windows.
        double riseStart = -1;
        double riseEnd = -1;
        for (double t = 0.2; t < 5.8 && riseEnd < 0; t += 0.05) {
            const double level = TestMedia::rmsDbfs(*first, t, t + 0.05);
            if (riseStart < 0 && level > ducked + 1)
                riseStart = t;
            if (riseStart >= 0 && level > full - 0.6)
                riseEnd = t;
        }
        QVERIFY2(riseStart >= speechEnd - 0.1, qPrintable(QString::number(riseStart)));
        QVERIFY2(riseEnd - riseStart > 0.7 && riseEnd - riseStart < 1.3,
                 qPrintable(u"fade from %1 s to %2 s"_qs.arg(riseStart).arg(riseEnd)));

        const auto second = TestMedia::readWav(mp1.recordings[1]);
        QVERIFY(second);
        QVERIFY(second->seconds() > 1.8);
    }

    // A missing file and a stream that cannot be reached are reported and the show goes on; a
    // served stream is announced by its name and heard; the missing file switched nothing off,
    // so the tagged file after them is announced by its tags.
    void streamsAndAMissingFileAmongTracks()
    {
        QTemporaryDir dir;
        QFile mp3(TestMedia::tone(dir.path(), u"stream.mp3"_qs, 2.0));
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        // A server that takes no byte ranges, as radio servers are.
        TestHttpServer server(mp3.readAll(), false);
        QVERIFY(server.listening());
        const QString tagged =
            TestMedia::tone(dir.path(), u"tagged.mp3"_qs, 1.0, u"Alpha"_qs, u"First"_qs);
        QVERIFY(!tagged.isEmpty());
        const QString missing = dir.path() + u"/missing.mp3";
        const QString unreachable = TestHttpServer::closedPortUrl();

        ShowState state;
        EntryFolder folder{QDir::currentPath()};
        RecordingPlayer mp1(dir.path());
        LoggingSpeech spk;
        QVERIFY(spk.Load(u"de"_qs));
        FakeDisplay display;
        QtClock clock;
        FakePlaylist playlist;
        playlist.add(u"Missing"_qs, missing);
        playlist.add(u"Gone"_qs, unreachable);
        playlist.add({}, server.url(u"/radio/Live.mp3"_qs));
        playlist.add(u"x"_qs, tagged);
        FakeValues values;
        // Short fades: what matters here is what is opened and spoken.
        values.settings.fadeUp = u"0"_qs;
        Sequencer sequencer(state, mp1, spk, display, clock);
        sequencer.attach(playlist, values, folder);

        sequencer.Play();
        QTRY_COMPARE_WITH_TIMEOUT(display.text, u"(stopped)"_qs, 60000);
        QCOMPARE(display.errors, (QStringList{missing, unreachable}));
        QCOMPARE(spk.spoken, (QStringList{u"Und jetzt kommt missing"_qs, u"Und jetzt kommt gone"_qs,
                                          u"Und jetzt kommt Live"_qs,
                                          u"Und jetzt kommt Alpha mit dem super Titel First"_qs}));
        QVERIFY(!state.DisableID3());

        const auto stream = TestMedia::readWav(mp1.recordings.value(2));
        QVERIFY(stream);
        QVERIFY2(stream->seconds() > 1.8, qPrintable(QString::number(stream->seconds())));
        // Lowered by the gain reduction under the voice, but there.
        const double level = TestMedia::rmsDbfs(*stream, 0.2, 1.6);
        QVERIFY2(level > -30, qPrintable(QString::number(level)));
    }
};

QTEST_GUILESS_MAIN(TestRealPlayback)
#include "tst_realplayback.moc"
