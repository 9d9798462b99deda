#pragma once

#include <optional>

// The leveling gain of a track.
namespace LevelGain {

// The highest a raised track's peak may reach, dBFS.
inline constexpr double peakCeiling = -1.0;

// dB that bring a track of the given loudness (LUFS) to target. A raise is limited so that the
// peak plus the gain stays at or below peakCeiling; a track whose peak is not known, or is
// already above the ceiling, is not raised at all. Lowering is never limited.
double gain(double loudness, double target, std::optional<double> peak);

} // namespace LevelGain
