#pragma once

#include <QString>

// One position of the playlist: the display name shown in lstPL and the entry text as written
// (as read from a playlist or setup file, or as added).
struct PlaylistEntry
{
    QString name;
    QString path;
    // Played at full level from its start, without voice, duck or fade.
    bool noAnnounce = false;

    friend bool operator==(const PlaylistEntry&, const PlaylistEntry&) = default;
};
