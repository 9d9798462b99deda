/*
 * Computes the levels that lower the music under a voice and bring it back: start() gives the
 * lowest level and step() the rise from one level to the next.
 */
#include "player/FadeUp.h"

#include <algorithm>
#include <cmath>

namespace FadeUp {

double boundedGain(double gainDb)
{
    return std::clamp(gainDb, -largestGain, largestGain);
}

double boundedTime(double fadeUpSeconds)
{
    return std::clamp(fadeUpSeconds, shortestTime, longestTime);
}

double start(double gainDb)
{
    return -(boundedGain(gainDb) * 100.0);
}

double step(double fadeUpSeconds)
{
    // The bounds keep the step above 0, from 200 at 0 s to 8 at 2.5 s, so the loop in series()
    // ends.
    return 200.0 - std::floor(77.0 * boundedTime(fadeUpSeconds));
}

long loweredVolume(double gainDb)
{
    return std::lrint(start(gainDb));
}

QList<long> series(double gainDb, double fadeUpSeconds)
{
    const double s = start(gainDb);
    const double d = step(fadeUpSeconds);
    QList<long> out;
    // Gain 10 with time 0 gives -1000, -800 and so on up to 0, six values.
    for (int k = 0; s + k * d <= 0; ++k)
        out << std::lrint(s + k * d);
    return out;
}

} // namespace FadeUp
