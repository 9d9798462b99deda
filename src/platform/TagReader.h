#pragma once

#include "platform/TrackTags.h"

#include <QString>

// The tags and the length of an audio file, read at once with TagLib (ID3v1/v2, ASF, RIFF
// INFO, ...).
class TagReader
{
public:
    // path: a path, or the file:// URL of a name that is no text.
    explicit TagReader(const QString& path);

    const TrackTags& tags() const { return m_tags; }
    QString artist() const { return m_tags.artist; }
    QString title() const { return m_tags.title; }
    QString album() const { return m_tags.album; }

private:
    TrackTags m_tags;
};
