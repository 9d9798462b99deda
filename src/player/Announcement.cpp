#include "player/Announcement.h"

#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "platform/SpokenName.h"
#include "player/ShowState.h"
#include "playlist/IPlaylist.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISettingsValues.h"

namespace Announcement {

TrackNames names(const std::optional<TrackNames>& tags, const QString& displayName,
                 const QString& location)
{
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

// mp1's artist and title; the title is read only where there is an artist. nullopt when
// reading failed.
std::optional<Announcement::TrackNames> tagsOf(const IMediaPlayer& mp1)
{
    bool ok = true;
    Announcement::TrackNames tags{mp1.artist(&ok), {}};
    if (ok && !tags.artist.isEmpty())
        tags.title = mp1.title(&ok);
    return ok ? std::optional(tags) : std::nullopt;
}

QString phraseOf(const ISettingsValues& settings, const Announcement::TrackNames& names)
{
    const SettingsValues& v = settings.values();
    return Announcement::phrase(v.text1, names, v.text2, settings.nameReading());
}

} // namespace

void AnnounceTrack(ShowState& state, const IMediaPlayer& mp1, ISpeechCharacter& spk,
                   const IPlaylist& playlist, const ISettingsValues& settings)
{
    spk.setVoice(settings.values().voice);
    const QString name = playlist.name(state.i());
    if (!state.DisableID3()) {
        const std::optional<Announcement::TrackNames> tags = tagsOf(mp1);
        if (tags && spk.Speak(phraseOf(settings, Announcement::names(tags, name, mp1.FileName()))))
            return;
        state.disableTags();
    }
    spk.Speak(phraseOf(settings, Announcement::names(std::nullopt, name, mp1.FileName())));
}

Announcement::TrackNames announcedNames(const ShowState& state, const IMediaPlayer& mp1,
                                        const IPlaylist& playlist)
{
    const std::optional<Announcement::TrackNames> tags =
        state.DisableID3() ? std::nullopt : tagsOf(mp1);
    return Announcement::names(tags, playlist.name(state.i()), mp1.FileName());
}

void prepareCharacter(ISpeechCharacter& spk, const ShowState& state)
{
    spk.Load(state.ag());
    spk.StopAll();
}
