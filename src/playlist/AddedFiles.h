#pragma once

#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRules.h"

#include <QList>
#include <QString>
#include <QStringList>

// What adding files to the playlist takes, however they come (the browser, a drop, the
// command line): local files, folders and playlists, file:// addresses and http(s) streams,
// turned into entries by one set of rules:
// - a folder stands for its audio files, walked depth first, folders before files, each in
//   the order a file manager lists them (natural, ignoring case); links back into a folder
//   already walked are not followed; other files in it are passed over;
// - an .m3u/.m3u8 file stands for its entries (PlaylistLoader), relative ones taken from its
//   folder;
// - a file of a type the player does not play, a file or folder that does not exist, an
//   address that is no local file or stream, and a name with a line break (which no playlist
//   or setup file can hold) are refused, each with a note that names it.
// Paths are absolute, with the platform's separators; a name that is no valid UTF-8 becomes
// the file:// URL that keeps its bytes (EntryLocation::location). Display names are friendly().
namespace AddedFiles {

// The order of the items named directly. A folder's own files are always in the order a file
// manager lists them.
enum class Order
{
    // As named: the files of a command line.
    AsGiven,
    // Folders first, each kind in the order a file manager lists them, streams last in the
    // order given: a drop, whose order is only that of the clicks.
    AsListed
};

struct Result
{
    QList<PlaylistEntry> entries;
    // One line per refused item or left-out playlist, naming it.
    QStringList refused;
    // Stopped at the limit: there was more.
    bool full = false;
};

// Stops after limit entries: one beyond the playlist's room is enough for the append to say
// that it is full, and a drop of a whole disk cannot run on for long. Relative items lead from
// folder.
Result entries(const QStringList& items, const QString& folder, Order order,
               qsizetype limit = maxEntries + 1);

// The message for refused items: up to a dozen of the notes, then how many more.
QString refusalTitle();
QString refusalText(const QStringList& refused);

} // namespace AddedFiles
