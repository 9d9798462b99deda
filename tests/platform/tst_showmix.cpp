/*
 * Plays a tone and a spoken phrase into a ShowMix and checks the sound that comes out. The sources
 * run on clock-paced sinks and also feed the mix through taps. The first test notes mix.seconds()
 * at each change of the show, then measures the finished WAV around those moments, so the mix's
 * clock and the file must agree. The second ends and destroys the mix while its player is still
 * running.
 */
#include "platform/MediaPlayer.h"
#include "platform/ShowMix.h"
#include "platform/SpeechCharacter.h"

#include "TestMedia.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Discards the sound but holds each buffer until its clock time, so playback positions advance as
// on a real output and can be set against mix.seconds().
const QString ClockSink = u"fakesink sync=true"_s;

} // namespace

class TestShowMix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tone = TestMedia::tone(m_dir.path(), u"tone.wav"_s, 5);
        QVERIFY(!m_tone.isEmpty());
    }

    // A tone, ducked by 20 dB at one second, a phrase over it, then the stop: the mix holds
    // each as it was heard, where it was heard, and runs on in silence after the stop.
    void mixHoldsTheShowAsHeard()
    {
        const QString out = m_dir.filePath(u"mix.wav"_s);
        ShowMix mix(this, {});
        // Two inputs, one for each tap handed out below.
        QVERIFY(mix.build(2, u"wavenc ! filesink location=\"%1\""_s.arg(out), nullptr));
        MediaPlayer player(ClockSink);
        SpeechCharacter voice(ClockSink);
        QVERIFY(voice.Load(u"merlin"_s));
        QVERIFY(mix.start());
        player.setMixTap(mix.tap(0));
        voice.setMixTap(mix.tap(1));

        QVERIFY(player.setFileName(m_tone));
        QVERIFY(player.Play());
        // The marks are read right beside the calls they time; the measuring windows below keep
        // clear of them, so latency and transitions stay out of the levels.
        const double played = mix.seconds();
        QVERIFY(QTest::qWaitFor([&] { return player.CurrentPosition() >= 1.0; }, 5000));
        // The volume is in hundredths of a decibel: -2000 is the 20 dB checked below.
        player.setVolume(-2000);
        const double ducked = mix.seconds();
        QVERIFY(QTest::qWaitFor([&] { return player.CurrentPosition() >= 1.8; }, 5000));
        QVERIFY(voice.Speak(u"one two three four five"_s));
        const double spoken = mix.seconds();
        QVERIFY(QTest::qWaitFor([&] { return voice.Status() == 0; }, 10000));
        player.Stop();
        const double stopped = mix.seconds();
        // Leaves about 0.25 s to measure, as the silent window starts 0.3 s after the stop and
        // ends 0.05 s before the end.
        QTest::qWait(600);
        const double end = mix.seconds();
        mix.finish(std::chrono::seconds{5});

        const auto wav = TestMedia::readWav(out);
        QVERIFY(wav);
        QCOMPARE(wav->sampleRate, ShowMix::Rate);
        // Steps in 10 ms windows to the first at -40 dBFS or above. The file's length bounds the
        // search, so a silent file ends it too.
        double firstSound = 0;
        while (firstSound < wav->seconds() &&
               TestMedia::rmsDbfs(*wav, firstSound, firstSound + 0.01) < -40)
            firstSound += 0.01;
        QVERIFY2(std::abs(firstSound - played) < 0.1,
                 qPrintable(u"heard at %1 s, played at %2 s"_s.arg(firstSound).arg(played)));
        // The file ends within the mix's latency of the end, and holds the whole show.
        QVERIFY2(wav->seconds() > stopped + 0.1 && wav->seconds() < end + 0.05,
                 qPrintable(u"%1 s written, stopped at %2 s"_s.arg(wav->seconds()).arg(stopped)));
        const double full = TestMedia::rmsDbfs(*wav, played + 0.3, ducked - 0.1);
        const double duck = TestMedia::rmsDbfs(*wav, ducked + 0.3, spoken - 0.1);
        const double speech = TestMedia::rmsDbfs(*wav, spoken + 0.3, spoken + 0.8);
        const double after = TestMedia::rmsDbfs(*wav, stopped + 0.3, end - 0.05);
        QVERIFY2(full > -12, qPrintable(QString::number(full)));
        // With the tone at -9 dBFS, the ducked part must lie between -31 and -27.
        QVERIFY2(std::abs(full - 20 - duck) < 2, qPrintable(u"%1 then %2"_s.arg(full).arg(duck)));
        QVERIFY2(speech > duck + 6, qPrintable(u"%1 over %2"_s.arg(speech).arg(duck)));
        QVERIFY2(after < -80, qPrintable(QString::number(after)));
    }

    // Ended, the mix takes nothing more and the player plays on alone.
    void playerOutlivesTheMix()
    {
        // Declared outside the block, so the mix is destroyed first, while the player still holds
        // its tap.
        MediaPlayer player(ClockSink);
        {
            ShowMix mix(this, {});
            QVERIFY(mix.build(1, u"fakesink sync=false"_s, nullptr));
            QVERIFY(mix.start());
            player.setMixTap(mix.tap(0));
            QVERIFY(player.setFileName(m_tone));
            QVERIFY(player.Play());
            QVERIFY(QTest::qWaitFor([&] { return player.CurrentPosition() >= 0.3; }, 5000));
            mix.finish(std::chrono::seconds{2});
        }
        const double at = player.CurrentPosition();
        QVERIFY(QTest::qWaitFor([&] { return player.CurrentPosition() >= at + 0.3; }, 5000));
        // The tap is cleared during playback, which must not stop the player.
        player.setMixTap({});
        QCOMPARE(player.PlayState(), IMediaPlayer::Playing);
        player.Stop();
    }

private:
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_GUILESS_MAIN(TestShowMix)
#include "tst_showmix.moc"
