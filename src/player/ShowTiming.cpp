/*
 * Works out crossfade and jingle timing purely from its arguments, without state.
 */
#include "player/ShowTiming.h"

#include <algorithm>
#include <cmath>

namespace ShowTiming {

double overlap(double setSeconds, double duration)
{
    if (duration <= 0)
        return 0;
    return std::clamp(setSeconds, 0.0, duration / 2);
}

double untilCrossfade(double duration, double position, double overlapSeconds)
{
    return duration - overlapSeconds - position;
}

long fadeOutVolume(double left, double overlapSeconds)
{
    if (left >= overlapSeconds)
        return 0;
    const double gain = left / overlapSeconds;
    // Negated so that NaN also counts as silent; log10 needs a positive gain.
    if (!(gain > 0))
        return silentVolume;
    // With 2 of 4 seconds left, gain 0.5 gives -602.
    return std::max(silentVolume, std::lrint(2000.0 * std::log10(gain)));
}

double untilStartNext(double delay, double position, double duration)
{
    const double wanted = std::max(delay, 0.0) - position;
    if (duration <= 0)
        return wanted;
    // Delay 5, position 2, duration 4: the smaller of 3 and 2.
    return std::min(wanted, duration - position);
}

} // namespace ShowTiming
