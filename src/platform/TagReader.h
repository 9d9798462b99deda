#pragma once

#include <QString>

// Artist and title of an audio file, read at once with TagLib (ID3v1/v2, ASF, RIFF INFO).
class TagReader
{
public:
    explicit TagReader(const QString& path);

    QString artist() const { return m_artist; }
    QString title() const { return m_title; }

private:
    QString m_artist;
    QString m_title;
};
