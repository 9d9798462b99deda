#pragma once

#include <QString>

// Why a track could not be played, as far as it can be told: what the file system says of its
// path, and what the media player learns on opening it.
namespace FileFailure {

enum class Reason
{
    // Nothing known against it, or it played.
    Unknown,
    Missing,
    Empty,
    // Not a regular file: a folder, a named pipe, a socket or a device.
    NotRegular,
    Unreadable,
    // Its bytes hold no audio stream that can be decoded.
    NoAudio,
    // There is no sound output to play it on.
    NoOutput
};

// What the file system tells of a local path, without reading it or opening anything but a
// regular file (a named pipe would block). Unknown when it looks playable.
Reason of(const QString& path);

// One sentence that tells the user the reason; empty where the message says it already
// (Missing) or nothing is known.
QString sentence(Reason reason);

} // namespace FileFailure
