#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>
#include <QStringList>

// What files, folders, playlists and addresses handed to the player (on the command line, by
// another instance, by the desktop) add to the playlist.
struct OpenedEntries
{
    QList<PlaylistEntry> entries;
    // One line for each location that added nothing: the location and why.
    QStringList failures;
};

// Each location is an absolute path or a URL. Audio files and folders are taken as a drop takes
// them; a playlist adds its entries, those written relative to it made absolute against its
// folder; http and https addresses are added as they are where the player streams them.
OpenedEntries openedEntries(const QStringList& locations);
