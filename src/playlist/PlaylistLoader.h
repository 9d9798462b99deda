#pragma once

#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRules.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads an M3U file with the playlists it names: an entry that is itself an .m3u or .m3u8
// file is replaced by that file's entries, read relative to its own folder. Nesting stops at
// maxDepth levels below the file, and every playlist file is read once only, so a list that
// names itself ends with a note, not a hang. Reading stops once the limit is reached, before
// the rest of any file is read.
//
// An entry's text stays as it was read, except that a relative entry of a nested list gets
// the folder of that list in front (as the entry naming the list wrote it), so that it still
// names the same file from the folder of the outer list, and that a path line that is no UTF-8
// and names a file only by its bytes becomes that file's URL (EntryLocation::location), with
// the display name friendly() gives for it where the file gave none.
namespace PlaylistLoader {

inline constexpr int maxDepth = 8;

struct Result
{
    // False when the file itself could not be read, or is no playlist; error says why.
    bool ok = false;
    QString error;
    QList<PlaylistEntry> entries;
    // More entries than the limit: the first ones were taken.
    bool full = false;
    // Nested playlists left out, each with why.
    QStringList notes;
};

// prefix goes in front of the file's relative entries: empty for a file whose folder becomes
// the working folder, the file's folder for one whose entries are added elsewhere.
Result load(const QString& fileName, const QString& prefix = {}, qsizetype limit = maxEntries);

} // namespace PlaylistLoader
