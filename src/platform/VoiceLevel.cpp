// A phrase is made many times faster than it is spoken (milliseconds for seconds of speech), so
// a leveled one is measured whole before any of it is heard. espeak-ng's speech peaks near full
// scale at some -19 LUFS as heard, so most levels ask for more than its headroom: a limiter
// that sees 5 ms ahead holds the peaks, also those between the samples that an output drawing
// the wave anew (resampling) would clip, and since that takes a little off the loudness, the
// gain is raised by what was lost until the phrase is on its mark.
#include "platform/VoiceLevel.h"

#include "platform/LoudnessMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>

namespace {

constexpr double LookaheadSeconds = 0.005;
constexpr double ReleaseSeconds = 0.06;
// The shortest sound the meter measures.
constexpr double BlockSeconds = 0.4;
// A mono phrase comes out of both speakers whole: 3 dB louder than one channel alone.
const double BothSpeakers = 10 * std::log10(2.0);
// Rounds of raising the gain for what the limiter took, and how close is on the mark.
constexpr int Rounds = 5;
constexpr double OnTheMark = 0.05;
// Beyond this, the limiter would make the speech rather than hold its peaks.
constexpr double LargestMakeUp = 10.0;

double linear(double db)
{
    return std::pow(10.0, db / 20.0);
}

template <typename T> std::optional<double> heard(const T* samples, std::size_t count, int rate)
{
    LoudnessMeter meter(1, rate);
    if (!meter.valid() || count == 0)
        return std::nullopt;
    // A phrase shorter than the meter's block counts as if it went round again.
    std::size_t fed = 0;
    do {
        meter.add(samples, count);
        fed += count;
    } while (static_cast<double>(fed) < BlockSeconds * rate);
    const std::optional<double> one = meter.loudness();
    return one ? std::optional(*one + BothSpeakers) : std::nullopt;
}

// How high each sample's stretch of the sound rises: the sample, or between it and the next
// where an output that resamples draws the wave (four points apart, by a windowed sinc).
std::vector<float> truePeaks(const std::vector<float>& samples)
{
    constexpr std::ptrdiff_t Taps = 8;
    constexpr int Between = 3;
    std::array<std::array<float, 2 * Taps>, Between> weights{};
    for (int point = 0; point < Between; ++point) {
        const double at = (point + 1) / double(Between + 1);
        for (std::ptrdiff_t j = -Taps + 1; j <= Taps; ++j) {
            const double t = at - static_cast<double>(j);
            const double window = 0.5 * (1 + std::cos(std::numbers::pi * t / Taps));
            const double sinc = std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            weights[point][j + Taps - 1] = static_cast<float>(sinc * window);
        }
    }
    const auto n = static_cast<std::ptrdiff_t>(samples.size());
    std::vector<float> peaks(samples.size());
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        float highest = std::abs(samples[k]);
        for (const auto& w : weights) {
            float value = 0;
            for (std::ptrdiff_t j = -Taps + 1; j <= Taps; ++j)
                if (k + j >= 0 && k + j < n)
                    value += samples[k + j] * w[j + Taps - 1];
            highest = std::max(highest, std::abs(value));
        }
        peaks[k] = highest;
    }
    return peaks;
}

// Keeps the sound within ceiling, peaks given by truePeaks before it was scaled by factor: the
// gain glides down over the look-ahead to just what each peak needs, and recovers over the
// release.
void holdPeaks(std::vector<float>& samples, const std::vector<float>& peaks, float factor,
               float ceiling, int rate)
{
    const std::size_t n = samples.size();
    if (n == 0)
        return;
    const auto ahead = static_cast<std::size_t>(std::max(1L, std::lround(LookaheadSeconds * rate)));
    const auto release = static_cast<float>(std::exp(-1.0 / (ReleaseSeconds * rate)));
    std::vector<float> needed(n);
    for (std::size_t k = 0; k < n; ++k) {
        const float level = peaks[k] * factor;
        needed[k] = level > ceiling ? ceiling / level : 1.0f;
    }
    // held[k]: at most the least that any sample of k .. k + ahead needs.
    std::vector<float> held(n);
    std::deque<std::size_t> least;
    std::size_t next = 0;
    float gain = 1.0f;
    for (std::size_t k = 0; k < n; ++k) {
        for (; next < n && next <= k + ahead; ++next) {
            while (!least.empty() && needed[least.back()] >= needed[next])
                least.pop_back();
            least.push_back(next);
        }
        while (least.front() < k)
            least.pop_front();
        gain = std::min(needed[least.front()], 1.0f - (1.0f - gain) * release);
        held[k] = gain;
    }
    // Averaged over the look-ahead, each of held[k - ahead .. k] is at most what sample k
    // needs, so the mean is too. Before the start, held[0] stands in.
    double sum = static_cast<double>(held[0]) * static_cast<double>(ahead + 1);
    for (std::size_t k = 0; k < n; ++k) {
        sum += held[k] - held[k >= ahead + 1 ? k - ahead - 1 : 0];
        const auto smooth = static_cast<float>(sum / static_cast<double>(ahead + 1));
        samples[k] = std::clamp(samples[k] * smooth, -ceiling, ceiling);
    }
}

std::int16_t toSample(double value, double lowest, double highest)
{
    return static_cast<std::int16_t>(std::clamp(std::round(value), lowest, highest));
}

} // namespace

void VoiceLevel::amplify(std::int16_t* samples, std::size_t count) const
{
    if (gain == 0)
        return;
    const double factor = linear(gain);
    for (std::size_t k = 0; k < count; ++k)
        samples[k] = toSample(samples[k] * factor, std::numeric_limits<std::int16_t>::min(),
                              std::numeric_limits<std::int16_t>::max());
}

VoiceLevel::Applied VoiceLevel::apply(std::vector<std::int16_t>& phrase, int rate) const
{
    if (!loudness) {
        amplify(phrase.data(), phrase.size());
        return {std::nullopt, gain};
    }
    Applied applied{heardLoudness(phrase.data(), phrase.size(), rate), 0};
    if (!applied.measured)
        return applied;
    applied.gain = *loudness - *applied.measured;

    constexpr double fullScale = 32768.0;
    const auto ceiling = static_cast<float>(linear(peakCeiling));
    std::vector<float> source(phrase.size());
    std::transform(phrase.begin(), phrase.end(), source.begin(),
                   [](std::int16_t s) { return static_cast<float>(s / fullScale); });
    const std::vector<float> peaks = truePeaks(source);
    const auto made = [&source, &peaks, ceiling, rate](double boost) {
        std::vector<float> out(source.size());
        const auto factor = static_cast<float>(linear(boost));
        std::transform(source.begin(), source.end(), out.begin(),
                       [factor](float s) { return s * factor; });
        holdPeaks(out, peaks, factor, ceiling, rate);
        return out;
    };
    double boost = applied.gain;
    std::vector<float> best = made(boost);
    std::optional<double> reached = heard(best.data(), best.size(), rate);
    // The limiter takes less than it is given: aim by the slope of the last two rounds.
    double slope = 1;
    for (int round = 0; reached && round < Rounds && std::abs(*loudness - *reached) >= OnTheMark;
         ++round) {
        const double next = std::clamp(boost + (*loudness - *reached) / slope, applied.gain,
                                       applied.gain + LargestMakeUp);
        if (next == boost)
            break;
        std::vector<float> tried = made(next);
        const std::optional<double> now = heard(tried.data(), tried.size(), rate);
        if (!now)
            break;
        slope = std::clamp((*now - *reached) / (next - boost), 0.1, 1.0);
        boost = next;
        reached = now;
        best = std::move(tried);
    }
    // Rounded within the ceiling as well.
    const double highest = std::floor(ceiling * fullScale);
    std::transform(best.begin(), best.end(), phrase.begin(),
                   [highest](float s) { return toSample(s * fullScale, -highest, highest); });
    return applied;
}

std::optional<double> VoiceLevel::heardLoudness(const std::int16_t* samples, std::size_t count,
                                                int rate)
{
    return heard(samples, count, rate);
}
