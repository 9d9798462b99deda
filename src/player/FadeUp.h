#pragma once

#include <QList>

// The volume levels of the announcement: the lowered start and the fade-up series, in
// hundredths of a decibel.
namespace FadeUp {

// Fade-up times outside this range would give steps that never reach full volume (2.6 s and
// more give a zero or negative step; negative times a step larger than the whole reduction).
inline constexpr double shortestTime = 0.0;
inline constexpr double longestTime = 2.5;
// The wait before each level of the series, in seconds.
inline constexpr double stepTime = 0.1;
// Beyond this the music is silent anyway; it keeps the levels within a long.
inline constexpr double largestGain = 100.0;

double boundedGain(double gainDb);
double boundedTime(double fadeUpSeconds);

// -(G x 100), the series' first value.
double start(double gainDb);
// 200 - Int(77 x F).
double step(double fadeUpSeconds);
// The level set right after Play, rounded half to even.
long loweredVolume(double gainDb);
// Every value of the series, rounded half to even; empty when the start is above 0.
QList<long> series(double gainDb, double fadeUpSeconds);

} // namespace FadeUp
