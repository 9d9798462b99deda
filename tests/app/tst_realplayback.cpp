// The sequencer on the real media player and speech character, with sinks that need no sound
// server: each track is recorded to a WAV file of its own, so its level can be measured.
#include "SequencerFakes.h"
#include "TestHttpServer.h"
#include "TestMedia.h"

#include "app/ShowLevels.h"
#include "locations/EntryFolder.h"
#include "platform/LoudnessMeter.h"
#include "platform/MediaPlayer.h"
#include "platform/QtClock.h"
#include "platform/SpeechCharacter.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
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
        m_inner->setLevelGain(m_levelGain);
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
    // Kept for the player of the next file.
    void setLevelGain(double db) override { m_levelGain = db; }
    QString artist(bool* ok) const override { return m_inner->artist(ok); }
    QString title(bool* ok) const override { return m_inner->title(ok); }
    TrackTags tags() const override { return m_inner->tags(); }
    FileFailure::Reason failure() const override
    {
        return m_inner ? m_inner->failure() : FileFailure::Reason::Unknown;
    }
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
    double m_levelGain = 0;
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

    // Tracks mastered at -9, -14 and -20 LUFS come out at the target: the quiet one raised,
    // the Opus file by its R128 tag, the others as measured before the show.
    void tracksOfDifferentMastersPlayAtTheTarget()
    {
        QTemporaryDir dir;
        const auto sox = [&](const QString& name, double dbfs, const QString& format) {
            const QString plain = dir.filePath(name + u".wav"_qs);
            const QString out = dir.filePath(name + u'.' + format);
            QProcess::execute(u"sox"_qs,
                              {u"-n"_qs, u"-r"_qs, u"48000"_qs, u"-c"_qs, u"2"_qs, u"-b"_qs,
                               u"24"_qs, plain, u"synth"_qs, u"3"_qs, u"sine"_qs, u"997"_qs,
                               u"vol"_qs, QString::number(std::pow(10.0, dbfs / 20))});
            QStringList ffmpeg{u"-v"_qs, u"error"_qs, u"-y"_qs, u"-i"_qs, plain};
            if (format == u"opus")
                ffmpeg << u"-metadata"_qs << u"R128_TRACK_GAIN=-2304"_qs;
            if (format != u"wav")
                QProcess::execute(u"ffmpeg"_qs, ffmpeg << out);
            return out;
        };
        // The Opus file's tag: -2304 / 256 = -9 dB to -23 LUFS, so -14 LUFS.
        const QStringList files{sox(u"loud"_qs, -9, u"flac"_qs), sox(u"opus"_qs, -14, u"opus"_qs),
                                sox(u"quiet"_qs, -20, u"wav"_qs)};
        QTemporaryDir cache;
        ShowLevels levels(cache.path());
        levels.leveler().measureAhead(files);
        QTRY_VERIFY_WITH_TIMEOUT(levels.leveler().idle(), 20000);

        ShowState state;
        EntryFolder folder{QDir::currentPath()};
        RecordingPlayer mp1(dir.path());
        LoggingSpeech spk;
        FakeDisplay display;
        QtClock clock;
        FakePlaylist playlist;
        for (int k = 0; k < files.size(); ++k) {
            playlist.add(QString::number(k), files[k]);
            playlist.unannounced.insert(k);
        }
        FakeValues values;
        values.settings.levelTracks = true;
        Sequencer sequencer(state, mp1, spk, display, clock);
        sequencer.attach(playlist, values, folder);
        sequencer.setTrackLevels(levels);
        sequencer.Play();
        QTRY_COMPARE_WITH_TIMEOUT(display.text, u"(stopped)"_qs, 40000);
        QCOMPARE(mp1.recordings.size(), files.size());
        for (const QString& recording : mp1.recordings) {
            const auto wav = TestMedia::readWav(recording);
            QVERIFY(wav);
            LoudnessMeter meter(wav->channels, wav->sampleRate);
            meter.add(wav->samples.data(), wav->samples.size() / std::size_t(wav->channels));
            QVERIFY(meter.loudness());
            QVERIFY2(std::abs(*meter.loudness() + 18) < 0.5,
                     qPrintable(recording + u": "_qs + QString::number(*meter.loudness())));
            QVERIFY(*meter.peak() <= -1.0 + 0.05);
        }
    }
};

QTEST_GUILESS_MAIN(TestRealPlayback)
#include "tst_realplayback.moc"
