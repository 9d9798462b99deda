#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>
#include <QString>

// What the playlist file commands read and change in the settings window.
class IPlaylistFileTarget
{
public:
    virtual ~IPlaylistFileTarget() = default;

    // All entries, in order: lstPL and playlist side by side.
    virtual QList<PlaylistEntry> entries() const = 0;
    // ClearList, then append every entry, in one step. Never more than maxEntries entries.
    virtual void replaceEntries(const QList<PlaylistEntry>& entries) = 0;

    virtual QString browseFolder() const = 0; // Pfad
    virtual void setBrowseFolder(const QString& folder) = 0;
};
