#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// The loudness of a stream of interleaved samples by EBU R 128 (integrated, in LUFS) and its
// highest sample peak, fed as the samples come.
class LoudnessMeter
{
public:
    LoudnessMeter(int channels, int rate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // False when the channel count or rate cannot be measured; add() then takes nothing.
    bool valid() const { return m_state != nullptr; }
    void add(const float* frames, std::size_t frameCount);
    void add(const std::int16_t* frames, std::size_t frameCount);

    // Empty for silence and for less than one 400 ms block of sound.
    std::optional<double> loudness() const;
    // dBFS of the highest sample; empty when nothing but zeros came.
    std::optional<double> peak() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_channels = 0;
};
