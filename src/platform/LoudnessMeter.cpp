#include "platform/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

struct LoudnessMeter::State
{
    explicit State(ebur128_state* s) : meter(s) {}
    ~State() { ebur128_destroy(&meter); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ebur128_state* meter;
};

LoudnessMeter::LoudnessMeter(int channels, int rate) : m_channels(channels)
{
    if (channels <= 0 || rate <= 0)
        return;
    if (ebur128_state* s =
            ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                         EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK))
        m_state = std::make_unique<State>(s);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(const float* frames, std::size_t frameCount)
{
    if (m_state && frameCount > 0)
        ebur128_add_frames_float(m_state->meter, frames, frameCount);
}

void LoudnessMeter::add(const std::int16_t* frames, std::size_t frameCount)
{
    if (m_state && frameCount > 0)
        ebur128_add_frames_short(m_state->meter, frames, frameCount);
}

std::optional<double> LoudnessMeter::loudness() const
{
    double lufs = 0;
    if (!m_state || ebur128_loudness_global(m_state->meter, &lufs) != EBUR128_SUCCESS ||
        !std::isfinite(lufs))
        return std::nullopt;
    return lufs;
}

std::optional<double> LoudnessMeter::peak() const
{
    if (!m_state)
        return std::nullopt;
    double highest = 0;
    for (int channel = 0; channel < m_channels; ++channel) {
        double p = 0;
        if (ebur128_sample_peak(m_state->meter, static_cast<unsigned>(channel), &p) ==
            EBUR128_SUCCESS)
            highest = std::max(highest, p);
    }
    if (highest <= 0)
        return std::nullopt;
    return 20 * std::log10(highest);
}
