#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How loud the voice speaks, set by the app from the settings values. Works on the 16-bit
// mono samples of the speech engine.
struct VoiceLevel
{
    // dBFS that a leveled phrase's peaks stay at or below.
    static constexpr double peakCeiling = -1.0;

    // When set, each phrase is measured and brought to this loudness (LUFS, as heard on two
    // speakers), its peaks held at peakCeiling; when empty, gain alone applies.
    std::optional<double> loudness;
    // dB on every phrase that is not leveled.
    double gain = 0;

    bool operator==(const VoiceLevel&) const = default;

    // The phrases are heard as the engine makes them.
    bool untouched() const { return !loudness && gain == 0; }
    // The plain gain on a chunk, saturating.
    void amplify(std::int16_t* samples, std::size_t count) const;

    // What leveling did to a phrase, in dB.
    struct Applied
    {
        std::optional<double> measured; // the phrase's loudness as made
        double gain = 0;                // before the peaks were held
    };
    // Brings a whole phrase to the level; a plain gain when not leveled.
    Applied apply(std::vector<std::int16_t>& phrase, int rate) const;

    // A mono phrase's loudness as heard on two speakers; empty when it is silent.
    static std::optional<double> heardLoudness(const std::int16_t* samples, std::size_t count,
                                               int rate);
};
