#pragma once

#include <optional>

// What is known of a track's level: its integrated loudness in LUFS (none for silence) and its
// highest sample in dBFS (none when unknown).
struct TrackLoudness
{
    std::optional<double> loudness;
    std::optional<double> peak;

    bool operator==(const TrackLoudness&) const = default;
};
