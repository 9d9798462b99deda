#pragma once

#include "playlist/PlaylistEntry.h"

#include <QByteArray>
#include <QList>

// Reading and writing M3U playlists, simple and extended, as bytes.
//
// Reading takes every line that is not part of an #EXTINF record as one whole path, commas
// included, and skips comments and directives (lines beginning with "#", the header among
// them) and blank lines. An #EXTINF record is the #EXTINF line and the path on the next line
// that is no directive; its display name is the text behind the first comma of the #EXTINF
// line, verbatim. Where a file gives no display name, friendly() of the path is used. The line
// "#VANDREL:noannounce" marks the entry that follows it as not announced.
namespace M3uFormat {

struct ReadResult
{
    // At most maxEntries, in the order of the file.
    QList<PlaylistEntry> entries;
    // How many further entries the file held beyond maxEntries.
    qsizetype dropped = 0;
};

ReadResult read(const QByteArray& bytes);

// "#EXTM3U", then "#EXTINF:-1," + name and the path for every entry, the mark line before a
// marked one; CR LF after each line.
QByteArray write(const QList<PlaylistEntry>& entries);

} // namespace M3uFormat
