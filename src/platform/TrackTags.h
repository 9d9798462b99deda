#pragma once

#include <QString>

// What an audio file says of itself, as TagReader reads it; empty texts where it says nothing.
struct TrackTags
{
    QString artist;
    QString title;
    QString album;
    QString year;
    QString genre;
    QString isrc;
    // Whole seconds of audio, as the file's headers give them; 0 when unknown.
    int seconds = 0;

    bool operator==(const TrackTags&) const = default;
};
