#pragma once

#include <QString>

// Tracks of a known level for the loudness tests, and the tags no tool here writes.
namespace LevelMedia {

// Where a ReplayGain tag is written.
enum class Tag
{
    Id3v2,      // TXXX frames
    Id3v2Lower, // TXXX frames with lower-case descriptions
    Ape,        // APEv2 tag of an MP3
    Xiph,       // Vorbis comments (FLAC, Ogg Vorbis, Opus)
    Mp4,        // iTunes freeform atoms
    R128        // R128_TRACK_GAIN of an Opus file: gain is its integer text
};

// Writes the track gain (and the peak unless it is empty) as texts into the file's tags.
bool writeGain(const QString& path, Tag tag, const QString& gain, const QString& peak = {});
// Writes a title into the file's ID3v2 tag, beside whatever else it holds.
bool writeTitle(const QString& path, const QString& title);
// Sets the output gain in an Opus file's header, which decoders apply to all of it.
bool setOpusOutputGain(const QString& path, double db);

} // namespace LevelMedia
