#include "platform/LoudnessMeter.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Stereo 997 Hz sine of the given amplitude in dBFS, the tone R 128's own tests use.
std::vector<float> sine(double dbfs, double seconds, int rate)
{
    const double amplitude = std::pow(10.0, dbfs / 20);
    const auto frames = std::size_t(seconds * rate);
    std::vector<float> samples(frames * 2);
    for (std::size_t k = 0; k < frames; ++k) {
        const auto v = float(amplitude * std::sin(2 * std::numbers::pi * 997 * double(k) / rate));
        samples[2 * k] = v;
        samples[2 * k + 1] = v;
    }
    return samples;
}

} // namespace

class TestLoudnessMeter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresASine_data()
    {
        QTest::addColumn<double>("dbfs");
        QTest::newRow("-20 dBFS") << -20.0;
        QTest::newRow("-6 dBFS") << -6.0;
    }
    void measuresASine()
    {
        QFETCH(double, dbfs);
        LoudnessMeter meter(2, 48000);
        QVERIFY(meter.valid());
        const std::vector<float> samples = sine(dbfs, 3, 48000);
        // Fed in pieces, as a decoder hands them over.
        for (std::size_t at = 0; at < samples.size(); at += 2 * 1024)
            meter.add(samples.data() + at, std::min<std::size_t>(1024, (samples.size() - at) / 2));
        // A stereo sine at A dBFS reads A - 3.01 + 3.01 = A LUFS.
        QVERIFY(meter.loudness());
        QVERIFY2(std::abs(*meter.loudness() - dbfs) < 0.1,
                 qPrintable(QString::number(*meter.loudness())));
        QVERIFY(std::abs(*meter.peak() - dbfs) < 0.05);
    }

    void silenceAndShortSoundHaveNoLoudness()
    {
        LoudnessMeter silent(2, 44100);
        const std::vector<float> zeros(2 * 44100, 0.0F);
        silent.add(zeros.data(), 44100);
        QVERIFY(!silent.loudness());
        QVERIFY(!silent.peak());

        LoudnessMeter brief(1, 16000);
        const std::vector<std::int16_t> click(1000, 8000);
        brief.add(click.data(), click.size());
        QVERIFY(!brief.loudness());
        QVERIFY(brief.peak());
    }

    void refusesWhatItCannotMeasure()
    {
        LoudnessMeter none(0, 44100);
        QVERIFY(!none.valid());
        const float sample = 0.5F;
        none.add(&sample, 1);
        QVERIFY(!none.loudness());
    }
};

QTEST_GUILESS_MAIN(TestLoudnessMeter)
#include "tst_loudnessmeter.moc"
