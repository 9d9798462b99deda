#pragma once

#include "loudness/TrackLoudness.h"

#include <QString>

#include <optional>

// A track's loudness as its tags give it, read with TagLib: the ReplayGain track gain and peak
// (ID3v2 TXXX frames, Vorbis and FLAC comments, APE, MP4 freeform atoms, and whatever else
// TagLib names so), or an Opus file's R128 track gain. Both tell the loudness of the sound as it is
// decoded: an Opus decoder applies the header's output gain before the tag's gain is reckoned.
namespace ReplayGainTags {

// ReplayGain 2.0 gains bring a track to -18 LUFS, R128 gains to -23 LUFS.
inline constexpr double replayGainReference = -18.0;
inline constexpr double r128Reference = -23.0;

// None when the file carries no usable track gain or cannot be read. The peak is known only
// from a ReplayGain peak tag.
std::optional<TrackLoudness> read(const QString& path);

// A ReplayGain gain tag's text ("-6.54 dB", "+2.1", "-6,54 dB") in dB; none for anything else.
std::optional<double> parseGain(const QString& text);
// A ReplayGain peak tag's text (linear, 1 is full scale) in dBFS.
std::optional<double> parsePeak(const QString& text);
// An R128 gain tag's text (a whole number of 1/256 dB) in dB.
std::optional<double> parseR128(const QString& text);

} // namespace ReplayGainTags
