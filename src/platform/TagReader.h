#pragma once

#include <QString>

// Artist, title and album of an audio file, read at once with TagLib (ID3v1/v2, ASF, RIFF INFO).
class TagReader
{
public:
    // path: a path, or the file:// URL of a name that is no text.
    explicit TagReader(const QString& path);

    QString artist() const { return m_artist; }
    QString title() const { return m_title; }
    QString album() const { return m_album; }

private:
    QString m_artist;
    QString m_title;
    QString m_album;
};
