#include "platform/MediaPlayer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A tone far above the low-pass: what passes the filter is the click of a level change, not
// the tone.
constexpr double ToneHz = 10000;
constexpr double LowPassHz = 300;
constexpr int Rate = 44100;

// Four one-pole low-passes in a row: the tone comes out some 120 dB down.
std::vector<double> lowPassed(const std::vector<double>& samples, int rate)
{
    const double a = 1 - std::exp(-2 * M_PI * LowPassHz / rate);
    std::vector<double> out;
    out.reserve(samples.size());
    double stage[4] = {};
    for (double x : samples) {
        for (double& y : stage)
            x = y += a * (x - y);
        out.push_back(x);
    }
    return out;
}

double dB(double v)
{
    return 20 * std::log10(std::max(v, 1e-12));
}

// The highest magnitude in each window of 10 ms, in dBFS.
std::vector<double> peaks(const std::vector<double>& samples, int rate)
{
    const auto size = size_t(rate / 100);
    std::vector<double> out;
    for (size_t at = 0; at + size <= samples.size(); at += size) {
        double peak = 0;
        for (size_t i = at; i < at + size; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        out.push_back(dB(peak));
    }
    return out;
}

// Raw samples as they reach the sink, on the clock: a stopped stream has no end for a file
// format to write.
QString fileSink(const QString& path)
{
    return u"audio/x-raw,format=F32LE,rate=%1,channels=2 ! filesink sync=true location=\""_s.arg(
               Rate) +
           path + u'"';
}

// The left channel of the raw file.
std::vector<double> leftChannel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> frames(size_t(bytes.size()) / sizeof(float));
    std::memcpy(frames.data(), bytes.constData(), frames.size() * sizeof(float));
    std::vector<double> left;
    for (size_t i = 0; i + 1 < frames.size(); i += 2)
        left.push_back(frames[i]);
    return left;
}

} // namespace

class TestMediaPlayerRamp : public QObject
{
    Q_OBJECT

public:
    enum class Course
    {
        Steady,
        Fade,
        Pause,
        Stop,
        FullStop,
        Listener
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Floating point and no dither: the only noise in the output is what the player adds.
        m_tone = m_dir.filePath(u"high.wav"_s);
        QCOMPARE(QProcess::execute(
                     u"sox"_s, {u"-D"_s, u"-n"_s, u"-r"_s, QString::number(Rate), u"-c"_s, u"2"_s,
                                u"-b"_s, u"32"_s, u"-e"_s, u"floating-point"_s, m_tone, u"synth"_s,
                                u"2"_s, u"sine"_s, QString::number(ToneHz), u"vol"_s, u"0.5"_s}),
                 0);
    }

    void volumeChangesDoNotClick_data()
    {
        QTest::addColumn<Course>("course");
        QTest::newRow("steady at the duck") << Course::Steady;
        QTest::newRow("fade-up") << Course::Fade;
        QTest::newRow("pause, lower, resume") << Course::Pause;
        QTest::newRow("stop") << Course::Stop;
        QTest::newRow("full level, stop") << Course::FullStop;
        QTest::newRow("the listener's volume halved") << Course::Listener;
    }

    // The track as the sequencer plays it: ducked by 13 dB from its first sound, then, with
    // a fade, raised in 11 steps of 1.23 dB 0.1 s apart, or paused and resumed at a level set
    // while paused, or stopped as the transport stops it, also from full level, where the gain
    // rests as a plain pass-through, or turned down by the listener on top of the duck.
    // Low-passed far below the tone, the
    // sound stays at its steady floor, the tone's own remainder, throughout; a jump of the
    // level would stand out by tens of decibels. The file sink writes nothing while the
    // pipeline is halted, so a halt at full level would leave no trace but the missing
    // silence before it.
    void volumeChangesDoNotClick()
    {
        QFETCH(Course, course);
        const QString out = m_dir.filePath(u"ramp%1.wav"_s.arg(int(course)));
        double level = -13;
        {
            MediaPlayer mp(fileSink(out));
            QVERIFY(mp.setFileName(m_tone));
            QVERIFY(mp.Play());
            mp.setVolume(-1300);
            QTest::qWait(course == Course::Fade ? 400 : 600);
            if (course == Course::Fade) {
                for (double v = -1300; v <= 0; v += 123) {
                    mp.setVolume(std::lround(v));
                    QTest::qWait(100);
                }
                level = -0.7;
            } else if (course == Course::Listener) {
                mp.setOutputVolume(0.5);
                level = -13 + dB(0.5);
            } else if (course == Course::Pause) {
                mp.Pause();
                QCOMPARE(mp.PlayState(), int(IMediaPlayer::Paused));
                QTest::qWait(200);
                mp.setVolume(-600);
                QCOMPARE(mp.Volume(), -600L);
                QTest::qWait(200);
                QVERIFY(mp.Play());
                level = -6;
            } else if (course == Course::Stop || course == Course::FullStop) {
                if (course == Course::FullStop) {
                    mp.setVolume(0);
                    QTest::qWait(300);
                }
                mp.Stop();
                mp.setCurrentPosition(0);
                QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
                QTest::qWait(400);
            }
            if (course != Course::Stop && course != Course::FullStop)
                QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        }
        const std::vector<double> left = leftChannel(out);
        const double seconds = double(left.size()) / Rate;
        const bool stopped = course == Course::Stop || course == Course::FullStop;
        QVERIFY2(seconds > (stopped ? 0.4 : 1.9), qPrintable(QString::number(seconds)));
        const std::vector<double> tone = peaks(left, Rate);
        const std::vector<double> low = peaks(lowPassed(left, Rate), Rate);

        const double ducked = dB(0.5) - 13;
        const double first = *std::max_element(tone.begin(), tone.begin() + 10);
        QVERIFY2(std::abs(first - ducked) < 0.05, qPrintable(QString::number(first)));
        if (!stopped) {
            const double last = tone[tone.size() - 20];
            QVERIFY2(std::abs(last - dB(0.5) - level) < 0.05, qPrintable(QString::number(last)));
        }
        // The halt comes after the sound has faded out: silence reached the sink first.
        constexpr double Silent = -100;
        const bool silence = stopped ? tone.back() < Silent
                                     : std::any_of(tone.begin(), tone.end(),
                                                   [](double peak) { return peak < Silent; });
        QCOMPARE(silence, course == Course::Pause || stopped);

        // What passes the filter, against the tone's level in the same 10 ms (or the duck,
        // where the tone has faded out), from 0.1 s (the tone's own start has died away) to
        // 0.1 s before its end.
        std::vector<double> excess;
        for (size_t i = 10; i + 10 < low.size(); ++i)
            excess.push_back(low[i] - std::max(tone[i], ducked));
        std::vector<double> steady(excess.begin(), excess.begin() + 25);
        std::nth_element(steady.begin(), steady.begin() + steady.size() / 2, steady.end());
        const double floor = steady[steady.size() / 2];
        const auto worst = std::max_element(excess.begin(), excess.end());
        QVERIFY2(*worst - floor < 3,
                 qPrintable(u"%1 dB over the floor at %2 s (floor %3 dB under the tone)"_s
                                .arg(*worst - floor)
                                .arg(double(worst - excess.begin() + 10) / 100)
                                .arg(-floor)));
    }

private:
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_GUILESS_MAIN(TestMediaPlayerRamp)
#include "tst_mediaplayerramp.moc"
