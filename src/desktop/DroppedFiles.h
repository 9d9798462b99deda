#pragma once

#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRules.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// What a drop from a file manager adds to the playlist.

// True for the types the browser offers: .mp3 .wma .wav .mid, in any letter case.
bool isAudioFileName(const QString& fileName);

// The audio files that the dropped local files and folders stand for. Folders come first, then
// files, each in the order a file manager lists them (natural, ignoring case); every folder is
// walked depth first in the same order. Addresses that are not local files, other files and
// links back into a folder already walked are left out. Stops after limit paths, so that a
// drop of a whole disk cannot run on for long: one beyond the playlist's room is enough for the
// append to say that it is full.
QStringList droppedAudioFiles(const QList<QUrl>& urls, qsizetype limit = maxEntries + 1);

// The dropped audio files as entries with their friendly names.
QList<PlaylistEntry> droppedEntries(const QList<QUrl>& urls, qsizetype limit = maxEntries + 1);
