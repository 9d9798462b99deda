#include "player/Announcement.h"

#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "platform/SpokenName.h"
#include "player/ShowState.h"
#include "playlist/IPlaylist.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISettingsValues.h"

namespace Announcement {

QString tagPhrase(const QString& txt1, const QString& author, const QString& txt2,
                  const QString& title, const QList<Pronunciation>& said)
{
    return txt1 + u' ' + SpokenName::spoken(author, said) + u' ' + txt2 + u' ' +
           SpokenName::spoken(title, said);
}

QString namePhrase(const QString& txt1, const QString& displayName, const QString& txt2,
                   const QList<Pronunciation>& said)
{
    const QString a = artist(displayName);
    const QString t = title(displayName);
    if (a.isEmpty() || t.isEmpty())
        return {};
    return tagPhrase(txt1, a, txt2, t, said);
}

QString fileName(const QString& location)
{
    return friendly(location);
}

QString fileNamePhrase(const QString& txt1, const QString& location,
                       const QList<Pronunciation>& said)
{
    return txt1 + u' ' + SpokenName::spoken(fileName(location), said);
}

} // namespace Announcement

namespace {

// The phrase from the tags, or empty when the file names no author; false when reading failed.
bool phraseFromTags(const IMediaPlayer& mp1, const ISettingsValues& values, QString& phrase)
{
    bool ok = true;
    const QString author = mp1.artist(&ok);
    if (!ok)
        return false;
    if (author.isEmpty())
        return true;
    const QString title = mp1.title(&ok);
    if (!ok)
        return false;
    phrase = Announcement::tagPhrase(values.phrase1(), author, values.phrase2(), title,
                                     values.pronunciations());
    return true;
}

QString phraseFromNames(const IMediaPlayer& mp1, const IPlaylist& playlist,
                        const ISettingsValues& values, int i)
{
    const QList<Pronunciation> said = values.pronunciations();
    const QString byName =
        Announcement::namePhrase(values.phrase1(), playlist.name(i), values.phrase2(), said);
    return byName.isEmpty() ? Announcement::fileNamePhrase(values.phrase1(), mp1.FileName(), said)
                            : byName;
}

} // namespace

void AnnounceTrack(ShowState& state, const IMediaPlayer& mp1, ISpeechCharacter& spk,
                   const IPlaylist& playlist, const ISettingsValues& values)
{
    spk.setVoice(values.voice());
    if (!state.DisableID3()) {
        QString phrase;
        const bool read = phraseFromTags(mp1, values, phrase);
        if (read && phrase.isEmpty())
            phrase = phraseFromNames(mp1, playlist, values, state.i());
        if (read && spk.Speak(phrase))
            return;
        state.disableTags();
    }
    spk.Speak(phraseFromNames(mp1, playlist, values, state.i()));
}

Announcement::TrackNames announcedNames(const ShowState& state, const IMediaPlayer& mp1,
                                        const IPlaylist& playlist)
{
    if (!state.DisableID3()) {
        bool ok = true;
        const QString author = mp1.artist(&ok);
        if (ok && !author.isEmpty())
            return {author, mp1.title()};
    }
    const QString name = playlist.name(state.i());
    const QString a = artist(name);
    const QString t = title(name);
    if (!a.isEmpty() && !t.isEmpty())
        return {a, t};
    return {{}, Announcement::fileName(mp1.FileName())};
}

void prepareCharacter(ISpeechCharacter& spk, const ShowState& state)
{
    spk.Load(state.ag());
    spk.StopAll();
}
