// Prints the level of a recording window by window, so a shell script can check what was
// heard when: wav-levels FILE WINDOW_SECONDS [FREQUENCY...]; or only the recording's length
// in seconds: wav-levels FILE seconds.
// Each line is the window's start time in seconds, its RMS level in dBFS and, for each given
// frequency, the RMS level of the sine at that frequency (Goertzel on the channels' mean), so
// a tone can be told from speech on the same output. Silence is reported as -200 dB.
#include "TestMedia.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double Floor = -200;

double toDb(double power)
{
    return power > 0 ? std::max(Floor, 10 * std::log10(power)) : Floor;
}

// Mean power of the sine at freq within mono[first, last).
double tonePower(const std::vector<double>& mono, size_t first, size_t last, double freq,
                 int sampleRate)
{
    const double w = 2 * std::numbers::pi * freq / sampleRate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (size_t k = first; k < last; ++k) {
        const double s0 = mono[k] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = double(last - first);
    const double magnitude2 = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    const double amplitude = 2 * std::sqrt(std::max(0.0, magnitude2)) / n;
    return amplitude * amplitude / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool lengthOnly = args.size() == 3 && args[2] == u"seconds"_s;
    bool windowOk = false;
    const double window = args.size() >= 3 ? args[2].toDouble(&windowOk) : 0;
    if (!lengthOnly && (!windowOk || window <= 0)) {
        std::fprintf(stderr, "usage: wav-levels FILE WINDOW_SECONDS [FREQUENCY...]\n"
                             "       wav-levels FILE seconds\n");
        return 2;
    }
    std::vector<double> freqs;
    for (qsizetype k = lengthOnly ? args.size() : 3; k < args.size(); ++k) {
        bool ok = false;
        freqs.push_back(args[k].toDouble(&ok));
        if (!ok) {
            std::fprintf(stderr, "wav-levels: %s is no frequency\n", qPrintable(args[k]));
            return 2;
        }
    }
    const auto wav = TestMedia::readWav(args[1]);
    if (!wav || wav->channels <= 0 || wav->sampleRate <= 0) {
        std::fprintf(stderr, "wav-levels: %s is no readable WAV file\n", qPrintable(args[1]));
        return 1;
    }
    if (lengthOnly) {
        std::printf("%.3f\n", wav->seconds());
        return 0;
    }
    const size_t channels = size_t(wav->channels);
    const size_t frames = wav->samples.size() / channels;
    std::vector<double> mono(frames);
    std::vector<double> power(frames);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        double squares = 0;
        for (size_t c = 0; c < channels; ++c) {
            const double v = wav->samples[f * channels + c];
            sum += v;
            squares += v * v;
        }
        mono[f] = sum / double(channels);
        power[f] = squares / double(channels);
    }
    const auto step = size_t(std::lround(window * wav->sampleRate));
    for (size_t first = 0; first + step <= frames; first += step) {
        double total = 0;
        for (size_t f = first; f < first + step; ++f)
            total += power[f];
        std::printf("%.3f %.2f", double(first) / wav->sampleRate, toDb(total / double(step)));
        for (const double freq : freqs)
            std::printf(" %.2f", toDb(tonePower(mono, first, first + step, freq, wav->sampleRate)));
        std::printf("\n");
    }
    return 0;
}
