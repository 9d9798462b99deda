#pragma once

#include "playlist/AddedFiles.h"
#include "playlist/AudioTypes.h"
#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRules.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// What a drop from a file manager adds to the playlist: the rules of AddedFiles, the dropped
// items in the order the file manager lists them. Addresses that are no local files are left
// out of a drop (a web browser's links and pages are no tracks).

// The dropped local files, folders and playlists as entries, with the notes on what was refused.
AddedFiles::Result droppedFiles(const QList<QUrl>& urls, qsizetype limit = maxEntries + 1);

// The paths of the entries that droppedFiles gives.
QStringList droppedAudioFiles(const QList<QUrl>& urls, qsizetype limit = maxEntries + 1);

// The entries that droppedFiles gives, without its notes.
QList<PlaylistEntry> droppedEntries(const QList<QUrl>& urls, qsizetype limit = maxEntries + 1);
