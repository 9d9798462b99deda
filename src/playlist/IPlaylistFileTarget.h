#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>

// The entries as the playlist and setup file commands read and replace them.
class IPlaylistFileTarget
{
public:
    virtual ~IPlaylistFileTarget() = default;

    // All entries, in order.
    virtual QList<PlaylistEntry> entries() const = 0;
    // ClearList, then append every entry, in one step. Never more than maxEntries entries.
    virtual void replaceEntries(const QList<PlaylistEntry>& entries) = 0;
};
