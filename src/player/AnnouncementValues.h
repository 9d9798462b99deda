#pragma once

#include "platform/SpokenName.h"
#include "platform/TrackTags.h"
#include "player/Announcement.h"
#include "player/AnnouncementTemplate.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class IPlaylist;

// What each placeholder of an announcement template says of an entry.
namespace AnnouncementValues {

// The entry announced: its names as the announcement finds them, and its tags (empty while
// tags are not read).
struct Entry
{
    Announcement::TrackNames names;
    TrackTags tags;
};

// Where the entry stands in the playlist: the names of its neighbours (nullopt past either end
// of the list), its 1-based position and the list's length; all empty outside the list.
struct Place
{
    std::optional<Announcement::TrackNames> prev;
    std::optional<Announcement::TrackNames> next;
    int position = 0;
    int count = 0;
};

// The names are spoken as SpokenName makes them, the length and the time in the language of the
// voice.
AnnouncementTemplate::Values values(const Entry& entry, const Place& place, QTime time,
                                    const QString& language, const NameReading& said);

// Entry k's place; relative entries lead from folder, and the neighbours are named by their
// files' tags while readTags, else as the announcement names any entry without them.
Place place(const IPlaylist& playlist, int k, const QString& folder, bool readTags);

// The tags of the entry at location, read from its file; nullopt for a stream, which has none
// to read.
std::optional<TrackTags> fileTags(const QString& location);

} // namespace AnnouncementValues
