/*
 * Gathers what an announcement template can say of a playlist entry. place() looks up the
 * neighbours through namesOf(), which reads their file tags on request and leaves the choice
 * between tags, playlist name and location to Announcement::names(). values() then turns the
 * names, tags, place and time into the entries the template is filled from. Nothing is kept
 * between calls, so each call with readTags reads the files anew.
 */
#include "player/AnnouncementValues.h"

#include "locations/EntryLocation.h"
#include "platform/SpokenName.h"
#include "platform/TagReader.h"
#include "player/SpokenTime.h"
#include "playlist/IPlaylist.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<Announcement::TrackNames> namesOf(const IPlaylist& playlist, int k,
                                                const QString& folder, bool readTags)
{
    // place() passes k - 1 and k + 1 unchecked, so this test is what turns a neighbour past either
    // end into nullopt.
    if (k < 0 || k >= playlist.count())
        return std::nullopt;
    const QString location = EntryLocation::resolve(playlist.path(k), folder);
    std::optional<Announcement::TrackNames> tags;
    if (readTags)
        if (const std::optional<TrackTags> read = AnnouncementValues::fileTags(location))
            tags = Announcement::TrackNames{read->artist, read->title};
    return Announcement::names(tags, playlist.name(k), location);
}

} // namespace

namespace AnnouncementValues {

AnnouncementTemplate::Values values(const Entry& entry, const Place& place, QTime time,
                                    const QString& language, const NameReading& said)
{
    const auto spoken = [&said](const QString& name) { return SpokenName::spoken(name, said); };
    AnnouncementTemplate::Values out{
        {u"artist"_s, spoken(entry.names.artist)},
        {u"title"_s, spoken(entry.names.title)},
        {u"album"_s, spoken(entry.tags.album)},
        {u"year"_s, entry.tags.year},
        {u"genre"_s, spoken(entry.tags.genre)},
        {u"duration"_s, SpokenTime::duration(entry.tags.seconds, language)},
        {u"time"_s, SpokenTime::clock(time, language)},
    };
    // Without a neighbour its placeholders are left out altogether, not set to empty text.
    if (place.prev) {
        out.insert(u"prev.artist"_s, spoken(place.prev->artist));
        out.insert(u"prev.title"_s, spoken(place.prev->title));
    }
    if (place.next) {
        out.insert(u"next.artist"_s, spoken(place.next->artist));
        out.insert(u"next.title"_s, spoken(place.next->title));
    }
    // A default Place has position 0, so an entry outside the list gets neither position nor
    // count.
    if (place.position > 0) {
        out.insert(u"position"_s, QString::number(place.position));
        out.insert(u"count"_s, QString::number(place.count));
    }
    return out;
}

Place place(const IPlaylist& playlist, int k, const QString& folder, bool readTags)
{
    if (k < 0 || k >= playlist.count())
        return {};
    // For k = 0 in a list of 3, prev is nullopt, next names entry 1, position is 1 and count is 3.
    return {namesOf(playlist, k - 1, folder, readTags), namesOf(playlist, k + 1, folder, readTags),
            k + 1, playlist.count()};
}

std::optional<TrackTags> fileTags(const QString& location)
{
    if (EntryLocation::isStream(location))
        return std::nullopt;
    return TagReader(location).tags();
}

} // namespace AnnouncementValues
