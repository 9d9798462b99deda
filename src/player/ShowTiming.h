#pragma once

// When the parts of a show overlap: the jingle before the next track, and the crossfade from
// one track into the next. Seconds throughout; levels in hundredths of a decibel.
namespace ShowTiming {

// Below this the fading track is silent anyway; it keeps the level within a long.
inline constexpr long silentVolume = -10000;

// The overlap of a crossfade for a track of the given length: the set time, at most half the
// track; 0 when the length is unknown.
double overlap(double setSeconds, double duration);

// Seconds until the crossfade begins: the track has `overlap` seconds left then. 0 or less
// means now.
double untilCrossfade(double duration, double position, double overlap);

// Level of the fading track with `left` seconds of it remaining: it falls linearly in
// amplitude, from full level `overlap` seconds before the end to silence at the end.
long fadeOutVolume(double left, double overlap);

// Seconds until the next track starts under a jingle that has played for `position` of its
// `duration` seconds (0 when unknown): at `delay` seconds, or at the jingle's end when that
// comes first. 0 or less means now.
double untilStartNext(double delay, double position, double duration);

} // namespace ShowTiming
