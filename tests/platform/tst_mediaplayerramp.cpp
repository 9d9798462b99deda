#include "platform/MediaPlayer.h"

#include "TestMedia.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A tone far above the low-pass: what passes the filter is the click of a level change, not
// the tone.
constexpr double ToneHz = 10000;
constexpr double LowPassHz = 300;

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

QString fileSink(const QString& path)
{
    return u"wavenc ! filesink sync=true location=\""_s + path + u'"';
}

} // namespace

class TestMediaPlayerRamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Floating point and no dither: the only noise in the output is what the player adds.
        m_tone = m_dir.filePath(u"high.wav"_s);
        QCOMPARE(QProcess::execute(
                     u"sox"_s, {u"-D"_s, u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s,
                                u"32"_s, u"-e"_s, u"floating-point"_s, m_tone, u"synth"_s, u"2"_s,
                                u"sine"_s, QString::number(ToneHz), u"vol"_s, u"0.5"_s}),
                 0);
    }

    void volumeChangesDoNotClick_data()
    {
        QTest::addColumn<bool>("fade");
        QTest::newRow("steady at the duck") << false;
        QTest::newRow("fade-up") << true;
    }

    // The track as the sequencer plays it: ducked by 13 dB from its first sound, then, with
    // a fade, raised in 11 steps of 1.23 dB 0.1 s apart. Low-passed far below the tone, the
    // sound stays at its steady floor, the tone's own remainder, throughout; a jump of the
    // level would stand out by tens of decibels.
    void volumeChangesDoNotClick()
    {
        QFETCH(bool, fade);
        const QString out = m_dir.filePath(u"ramp%1.wav"_s.arg(fade));
        {
            MediaPlayer mp(fileSink(out));
            QVERIFY(mp.setFileName(m_tone));
            QVERIFY(mp.Play());
            mp.setVolume(-1300);
            QTest::qWait(400);
            for (double v = -1300; fade && v <= 0; v += 123) {
                mp.setVolume(std::lround(v));
                QTest::qWait(100);
            }
            QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        }
        const auto wav = TestMedia::readWav(out);
        QVERIFY(wav);
        QVERIFY(wav->seconds() > 1.9);
        std::vector<double> left;
        for (size_t i = 0; i < wav->samples.size(); i += wav->channels)
            left.push_back(wav->samples[i]);
        const std::vector<double> tone = peaks(left, wav->sampleRate);
        const std::vector<double> low = peaks(lowPassed(left, wav->sampleRate), wav->sampleRate);

        const double ducked = dB(0.5) - 13;
        const double first = *std::max_element(tone.begin(), tone.begin() + 10);
        QVERIFY2(std::abs(first - ducked) < 0.05, qPrintable(QString::number(first)));
        if (fade) {
            // The last step is -0.70 dB: 12.30 dB above the duck.
            const double last = tone[tone.size() - 20];
            QVERIFY2(std::abs(last - ducked - 12.3) < 0.05, qPrintable(QString::number(last)));
        }

        // What passes the filter, against the tone's level in the same 10 ms, from 0.1 s
        // (the tone's own start has died away) to 0.1 s before its end.
        std::vector<double> excess;
        for (size_t i = 10; i + 10 < low.size(); ++i)
            excess.push_back(low[i] - tone[i]);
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
