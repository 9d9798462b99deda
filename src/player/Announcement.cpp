/*
 * Builds the text spoken for a playlist entry and hands it to the speech character. AnnounceTrack
 * takes the tags from the player, upcomingAnnouncement from the entry's file; both make an Entry
 * of them for announcementText, which fills in a template or falls back to the fixed phrase. The
 * templates' turn lives in ShowState and moves on only after Speak has succeeded, so working out
 * an upcoming text leaves it where it was.
 */
#include "player/Announcement.h"

#include "locations/EntryLocation.h"
#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "platform/SpokenName.h"
#include "player/AnnouncementTemplate.h"
#include "player/AnnouncementValues.h"
#include "player/ShowState.h"
#include "playlist/IPlaylist.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISettingsValues.h"

namespace Announcement {

TrackNames names(const std::optional<TrackNames>& tags, const QString& displayName,
                 const QString& location)
{
    // The artist alone decides: tags with an artist but no title are used as they are, while a
    // title without an artist is passed over.
    if (tags && !tags->artist.isEmpty())
        return *tags;
    const QString a = artist(displayName);
    const QString t = title(displayName);
    if (!a.isEmpty() && !t.isEmpty())
        return {a, t};
    return {{}, friendly(location)};
}

QString phrase(const QString& txt1, const TrackNames& names, const QString& txt2,
               const NameReading& said)
{
    if (names.artist.isEmpty())
        return txt1 + u' ' + SpokenName::spoken(names.title, said);
    return txt1 + u' ' + SpokenName::spoken(names.artist, said) + u' ' + txt2 + u' ' +
           SpokenName::spoken(names.title, said);
}

} // namespace Announcement

namespace {

// mp1's tags; the title is read only where there is an artist. nullopt when reading failed.
std::optional<TrackTags> tagsOf(const IMediaPlayer& mp1)
{
    bool ok = true;
    TrackTags tags = mp1.tags();
    tags.artist = mp1.artist(&ok);
    // The title is asked for only after the artist was read, so a second call cannot overwrite a
    // failure noted in ok. An empty artist is no failure: the tags are still returned, and names
    // then turns to the display name.
    tags.title = ok && !tags.artist.isEmpty() ? mp1.title(&ok) : QString();
    return ok ? std::optional(tags) : std::nullopt;
}

std::optional<Announcement::TrackNames> namesOf(const std::optional<TrackTags>& tags)
{
    if (!tags)
        return std::nullopt;
    return Announcement::TrackNames{tags->artist, tags->title};
}

// A blank template would say nothing.
QStringList usableTemplates(const SettingsValues& v)
{
    // The turn picks from this filtered list and is moved on by its size, so both places must
    // filter alike or the index would belong to another list.
    QStringList usable;
    for (const QString& text : v.templates)
        if (!text.trimmed().isEmpty())
            usable << text;
    return usable;
}

} // namespace

QString announcementText(const ISettingsValues& settings, const TemplateCycle& turn,
                         const IPlaylist& playlist, const QString& folder, bool readTags, int k,
                         const AnnouncementValues::Entry& entry, QTime time)
{
    const SettingsValues& v = settings.values();
    const NameReading said = settings.nameReading();
    const QStringList templates = usableTemplates(v);
    if (!templates.isEmpty()) {
        const QString& text = templates.at(turn.next(templates.size(), v.templatesRandom));
        const AnnouncementValues::Place place =
            AnnouncementValues::place(playlist, k, folder, readTags);
        QString spoken = AnnouncementTemplate::render(
            text, AnnouncementValues::values(entry, place, time, v.voice, said));
        // A template whose every part was left out still names the track.
        if (!spoken.isEmpty())
            return spoken;
    }
    // Reached without templates, and also when the chosen one renders to nothing, as "[{album}]"
    // does for a track without an album.
    return Announcement::phrase(v.text1, entry.names, v.text2, said);
}

QString upcomingAnnouncement(const ShowState& state, const IPlaylist& playlist,
                             const ISettingsValues& settings, const QString& folder, int k,
                             QTime time)
{
    const bool readTags = !state.DisableID3();
    const QString location = EntryLocation::resolve(playlist.path(k), folder);
    const std::optional<TrackTags> tags =
        readTags ? AnnouncementValues::fileTags(location) : std::nullopt;
    const AnnouncementValues::Entry entry{
        Announcement::names(namesOf(tags), playlist.name(k), location), tags.value_or(TrackTags())};
    // readTags follows the show's setting here, even if this entry's own tags could not be read;
    // AnnounceTrack passes whether it has tags instead.
    return announcementText(settings, state.templates(), playlist, folder, readTags, k, entry,
                            time);
}

void AnnounceTrack(ShowState& state, const IMediaPlayer& mp1, ISpeechCharacter& spk,
                   const IPlaylist& playlist, const ISettingsValues& settings,
                   const QString& entryFolder, QTime time)
{
    const SettingsValues& v = settings.values();
    spk.setVoice(v.voice);
    const int k = state.i();
    const QString name = playlist.name(k);
    const auto speak = [&](const std::optional<TrackTags>& tags) {
        const AnnouncementValues::Entry entry{
            Announcement::names(namesOf(tags), name, mp1.FileName()), tags.value_or(TrackTags())};
        // Leaving before the turn moves on keeps the same template for the second attempt without
        // tags, unless the choice is random.
        if (!spk.Speak(announcementText(settings, state.templates(), playlist, entryFolder,
                                        tags.has_value(), k, entry, time)))
            return false;
        state.templateSpoken(usableTemplates(v).size(), v.templatesRandom);
        return true;
    };
    if (!state.DisableID3()) {
        if (const std::optional<TrackTags> tags = tagsOf(mp1); tags && speak(tags))
            return;
        // Both a failed reading of the tags and a failed Speak with them lead here, and the track
        // then gets one more attempt under its display name or file name.
        state.disableTags();
    }
    speak(std::nullopt);
}

Announcement::TrackNames announcedNames(const ShowState& state, const IMediaPlayer& mp1,
                                        const IPlaylist& playlist)
{
    // The state is const here, so a failed reading falls back to the display name for this call
    // without switching the tags off.
    const std::optional<TrackTags> tags = state.DisableID3() ? std::nullopt : tagsOf(mp1);
    return Announcement::names(namesOf(tags), playlist.name(state.i()), mp1.FileName());
}

void prepareCharacter(ISpeechCharacter& spk, const ShowState& state)
{
    spk.Load(state.ag());
    spk.StopAll();
}
