/*
 * Computes the leveling gain, with cuts in full and raises limited by the peak.
 */
#include "loudness/LevelGain.h"

#include <algorithm>

double LevelGain::gain(double loudness, double target, std::optional<double> peak)
{
    const double full = target - loudness;
    if (full <= 0)
        return full;
    // Loudness -20, target -14, peak -4: 6 dB wanted, 3 dB of room, so 3.
    const double room = peak ? std::max(0.0, peakCeiling - *peak) : 0.0;
    return std::min(full, room);
}
