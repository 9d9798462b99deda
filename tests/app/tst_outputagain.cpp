// The desktop's output on a sound server of the test's own, opened again and again: after the
// first open it goes straight to the sink found then, and when the server is lost it looks
// afresh, plays on silently and comes back with the server. Stopped, nothing of it stays there.
#include "PrivatePulse.h"
#include "TestMedia.h"

#include "platform/MediaPlayer.h"
#include "platform/SpeechCharacter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Every stream of this process at the server, corked or not.
int streamsAt(const PrivatePulse& pulse)
{
    const QString pid = u"application.process.id = \""_s +
                        QString::number(QCoreApplication::applicationPid()) + u'"';
    QString list;
    pulse.pactl({u"list"_s, u"sink-inputs"_s}, &list);
    const QStringList inputs = list.split(u"Sink Input #"_s);
    return int(std::count_if(inputs.begin(), inputs.end(),
                             [&pid](const QString& input) { return input.contains(pid); }));
}

} // namespace

class TestOutputAgain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        m_tone = TestMedia::tone(m_dir.path(), u"tone.wav"_s, 4);
        QVERIFY(!m_tone.isEmpty());
    }

    void cleanupTestCase() { m_pulse.resume(); }

    // Stopped, at the end or before the file opens again: no stream is left at the server.
    void stoppedLeavesNoStream_data()
    {
        QTest::addColumn<bool>("toTheEnd");
        QTest::newRow("Stop") << false;
        QTest::newRow("end of the track") << true;
    }

    void stoppedLeavesNoStream()
    {
        QFETCH(bool, toTheEnd);
        const QString path = toTheEnd ? TestMedia::tone(m_dir.path(), u"short.wav"_s, 0.5) : m_tone;
        QVERIFY(!path.isEmpty());
        MediaPlayer mp;
        for (int round = 0; round < 3; ++round) {
            QVERIFY(mp.setFileName(path));
            QVERIFY(mp.Play());
            QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 5000);
            if (!toTheEnd)
                mp.Stop();
            QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(streamsAt(m_pulse), 0, 5000);
        }
    }

    // The server is killed while the player is stopped: the same file opens again, in silence
    // and told once, and plays on the new server once there is one.
    void serverLostAndFound()
    {
        MediaPlayer mp;
        QSignalSpy lost(&mp, &MediaPlayer::noAudioOutput);
        QSignalSpy back(&mp, &MediaPlayer::audioOutputBack);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 5000);
        mp.Stop();

        m_pulse.kill();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(mp.setFileName(m_tone));
            QVERIFY(mp.Play());
            QTRY_VERIFY_WITH_TIMEOUT(mp.CurrentPosition() > 0.3, 5000);
            QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
            mp.Stop();
        }
        QTRY_COMPARE(lost.count(), 1);

        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        for (int round = 0; round < 2; ++round) {
            QVERIFY(mp.setFileName(m_tone));
            QVERIFY(mp.Play());
            QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordedPeak(300) > 0.05, 5000);
            mp.Stop();
            QTRY_COMPARE_WITH_TIMEOUT(streamsAt(m_pulse), 0, 5000);
        }
        QCOMPARE(back.count(), 1);
        QCOMPARE(lost.count(), 1);
    }

    // The voice, too, finds its output again: it keeps speaking while the server is gone, and
    // is heard on the new one.
    void voiceLostAndFound()
    {
        SpeechCharacter voice;
        QVERIFY(voice.Load(speechCharacterId));
        const QString phrase = u"Und jetzt kommt Kraftwerk"_s;
        QVERIFY(voice.Speak(phrase));
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(voice.Status(), 0, 15000);

        m_pulse.kill();
        QVERIFY(voice.Speak(phrase));
        QTRY_COMPARE_WITH_TIMEOUT(voice.Status(), 0, 15000);

        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        QVERIFY(voice.Speak(phrase));
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(voice.Status(), 0, 15000);
    }

private:
    PrivatePulse m_pulse;
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_GUILESS_MAIN(TestOutputAgain)
#include "tst_outputagain.moc"
