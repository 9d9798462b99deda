#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The file types that can be added to the playlist: what the browser's type box offers and
// what a drop or the command line takes. Each is played by a GStreamer plugin of the packages
// the program depends on.
struct AudioType
{
    QString label;        // item of the type box
    QStringList patterns; // "*.flac", in any letter case
};

// MP3, WMA, WAV, MID, FLAC, OGG/OPUS, M4A/AAC, then "All audio files".
const QList<AudioType>& audioTypes();

// True for a name that one of the types matches, in any letter case.
bool isAudioFileName(const QString& fileName);
// True for .m3u and .m3u8, in any letter case.
bool isPlaylistFileName(const QString& fileName);
