// The voice's level by the settings values, on a phrase of known loudness.
#include "app/VoiceLevelSetting.h"
#include "platform/VoiceLevel.h"
#include "settings/SettingsValues.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// Makes a phrase of known loudness, applies the level that the settings ask for, and measures the
// result with the same meter that VoiceLevel offers. phrase() sets the starting point at -20 LUFS,
// so each expected loudness is simple arithmetic from there. VoiceLevelSetting::from() turns the
// settings' texts into a VoiceLevel, and apply() changes the samples in place. The last test
// compares that translation alone, without sound. The metatype lets a VoiceLevel be a column of
// its table.
Q_DECLARE_METATYPE(VoiceLevel)

namespace {

constexpr int Rate = 22050;
constexpr double PhraseLoudness = -20.0;

// Syllables of a buzz at 120 Hz, with a click now and then that peaks near full scale, as
// plosives do; heard at PhraseLoudness.
std::vector<std::int16_t> phrase()
{
    const int n = 3 * Rate;
    std::vector<double> wave(n);
    for (int k = 0; k < n; ++k) {
        const double t = double(k) / Rate;
        // The squared sine falls to zero every 0.25 s and peaks halfway between, which makes four
        // syllables a second.
        const double syllable = std::pow(std::sin(std::numbers::pi * 4 * t), 2);
        double buzz = 0;
        // Twenty harmonics reach 2400 Hz, well below half the sample rate.
        for (int h = 1; h <= 20; ++h)
            buzz += std::sin(2 * std::numbers::pi * 120 * h * t) / h;
        wave[k] = syllable * buzz;
    }
    std::vector<std::int16_t> samples(n);
    double factor = 1000;
    // The clicks keep their height whatever the factor is, so loudness does not follow it exactly
    // and a single correction would miss. A phrase heard at -26 gets a factor 10^(6/20), about 2,
    // times larger, and the next round measures again.
    for (int round = 0; round < 4; ++round) {
        std::transform(wave.begin(), wave.end(), samples.begin(),
                       [factor](double v) { return std::int16_t(std::lround(v * factor)); });
        // Set anew in each round, as the transform overwrites them. They fall on the syllables'
        // peaks, and 29500 of 32768 is about -0.9 dBFS.
        for (int k = Rate / 8; k < n; k += Rate / 4)
            samples[k] = 29500;
        const double loudness = *VoiceLevel::heardLoudness(samples.data(), samples.size(), Rate);
        factor *= std::pow(10, (PhraseLoudness - loudness) / 20);
    }
    return samples;
}

double peakDbfs(const std::vector<std::int16_t>& samples)
{
    int highest = 0;
    // Widened to int first, as -32768 has no positive counterpart in 16 bits.
    for (std::int16_t s : samples)
        highest = std::max(highest, std::abs(int(s)));
    return 20 * std::log10(highest / 32768.0);
}

} // namespace

class TestVoiceLevel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phraseIsHeardAtItsLevel_data()
    {
        QTest::addColumn<bool>("levelTracks");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("voiceLevel");
        QTest::addColumn<double>("heard");
        // With level tracks off the target has no say: the phrase's -20 plus the voice level, here
        // 0 and in the next row -6. With it on, the target replaces the -20, as in -14 + 3 = -11.
        QTest::newRow("off, 0 dB") << false << u"-18"_s << u"0"_s << -20.0;
        QTest::newRow("off, -6 dB") << false << u"-18"_s << u"-6"_s << -26.0;
        QTest::newRow("-18 LUFS, 0 dB") << true << u"-18"_s << u"0"_s << -18.0;
        QTest::newRow("-18 LUFS, +3 dB") << true << u"-18"_s << u"3"_s << -15.0;
        QTest::newRow("-14 LUFS, 0 dB") << true << u"-14"_s << u"0"_s << -14.0;
        QTest::newRow("-14 LUFS, +3 dB") << true << u"-14"_s << u"3"_s << -11.0;
    }
    void phraseIsHeardAtItsLevel()
    {
        QFETCH(bool, levelTracks);
        QFETCH(QString, target);
        QFETCH(QString, voiceLevel);
        QFETCH(double, heard);
        SettingsValues values;
        values.levelTracks = levelTracks;
        values.loudnessTarget = target;
        values.voiceLevel = voiceLevel;
        const VoiceLevel level = VoiceLevelSetting::from(values);
        const std::vector<std::int16_t> made = phrase();
        // apply() works in place, so the phrase as made is kept for comparison.
        std::vector<std::int16_t> spoken = made;
        const VoiceLevel::Applied applied = level.apply(spoken, Rate);
        const double loudness = *VoiceLevel::heardLoudness(spoken.data(), spoken.size(), Rate);
        QVERIFY2(std::abs(loudness - heard) < 0.1, qPrintable(QString::number(loudness)));
        QCOMPARE(level.untouched(), !levelTracks && voiceLevel == u"0"_s);
        if (level.untouched())
            QVERIFY(spoken == made);
        if (levelTracks) {
            // Measured as made, raised or lowered by what the level asks, the peaks held.
            QVERIFY(applied.measured);
            QVERIFY2(std::abs(*applied.measured - PhraseLoudness) < 0.05,
                     qPrintable(QString::number(*applied.measured)));
            // For -14 LUFS and +3 dB this is -11 + 20 = 9 dB. The clicks at -0.9 dBFS would then
            // go far beyond full scale, so the peak check below needs them held down.
            QCOMPARE(applied.gain, heard - *applied.measured);
            QVERIFY2(peakDbfs(spoken) <= VoiceLevel::peakCeiling,
                     qPrintable(QString::number(peakDbfs(spoken))));
        } else {
            // The clicks start above the ceiling, which shows that a plain gain does not hold
            // peaks: at -6 dB they just move from about -0.9 to -6.9 dBFS.
            QVERIFY(peakDbfs(made) > VoiceLevel::peakCeiling);
            QVERIFY2(std::abs(peakDbfs(made) + values.voiceLevel.toDouble() - peakDbfs(spoken)) <
                         0.01,
                     qPrintable(QString::number(peakDbfs(spoken))));
        }
    }

    // A phrase too short for one block of the meter, and silence.
    void shortAndSilentPhrases()
    {
        const VoiceLevel level{-18.0, 0};
        std::vector<std::int16_t> hallo = phrase();
        // A quarter of a second, one syllable with its click. It still has to be measured and
        // brought to the target.
        hallo.resize(Rate / 4);
        const VoiceLevel::Applied applied = level.apply(hallo, Rate);
        QVERIFY(applied.measured);
        const double loudness = *VoiceLevel::heardLoudness(hallo.data(), hallo.size(), Rate);
        QVERIFY2(std::abs(loudness + 18) < 0.1, qPrintable(QString::number(loudness)));

        std::vector<std::int16_t> silence(Rate, 0);
        // Silence has no loudness to measure, so no gain can be worked out and the samples have to
        // stay zero.
        QVERIFY(!level.apply(silence, Rate).measured);
        QVERIFY(std::all_of(silence.begin(), silence.end(), [](std::int16_t s) { return s == 0; }));
    }

    void settingsThatHoldNoNumber_data()
    {
        QTest::addColumn<bool>("levelTracks");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("voiceLevel");
        QTest::addColumn<VoiceLevel>("level");
        QTest::newRow("defaults") << false << u"-18"_s << u"13"_s << u"0"_s << VoiceLevel{};
        // A decimal comma is read like a point, and with level tracks off an unreadable target
        // does no harm.
        QTest::newRow("off, comma")
            << false << u"x"_s << u"x"_s << u"-6,5"_s << VoiceLevel{std::nullopt, -6.5};
        QTest::newRow("off, no number") << false << u"-18"_s << u"13"_s << u"abc"_s << VoiceLevel{};
        // The voice level is added into the target, -16 + 2 = -14, and the separate gain stays 0.
        QTest::newRow("on") << true << u"-16"_s << u"13"_s << u"2"_s << VoiceLevel{-14.0, 0};
        // An unreadable target falls back to -18 and an unreadable voice level to 0.
        QTest::newRow("on, no numbers")
            << true << u"abc"_s << u""_s << u"1e"_s << VoiceLevel{-18.0, 0};
        // As the tracks take it: the voice stands above the music it introduces.
        QTest::newRow("on, target beyond its range")
            << true << u"-30"_s << u"13"_s << u"0"_s << VoiceLevel{-18.0, 0};
    }
    void settingsThatHoldNoNumber()
    {
        QFETCH(bool, levelTracks);
        QFETCH(QString, target);
        QFETCH(QString, gain);
        QFETCH(QString, voiceLevel);
        QFETCH(VoiceLevel, level);
        SettingsValues values;
        values.levelTracks = levelTracks;
        values.loudnessTarget = target;
        // The gain setting varies between the rows but has no part in the level: 13 still gives
        // the plain VoiceLevel{} of the defaults.
        values.gain = gain;
        values.voiceLevel = voiceLevel;
        QCOMPARE(VoiceLevelSetting::from(values), level);
    }
};

QTEST_GUILESS_MAIN(TestVoiceLevel)
#include "tst_voicelevel.moc"
