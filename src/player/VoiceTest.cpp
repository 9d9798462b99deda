#include "player/VoiceTest.h"

#include "locations/EntryLocation.h"
#include "platform/ISpeechCharacter.h"
#include "platform/TagReader.h"
#include "player/Announcement.h"
#include "playlist/IPlaylist.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISettingsValues.h"

namespace VoiceTest {

QString phrase(const ISettingsValues& values, const IPlaylist& playlist, bool readTags,
               const QString& entryFolder)
{
    const QList<Pronunciation> said = values.pronunciations();
    const int k = playlist.selected();
    if (k < 0)
        return Announcement::tagPhrase(values.phrase1(), sampleArtist, values.phrase2(),
                                       sampleTitle, said);
    // Where the entry leads when it plays: relative entries lead into the browse folder.
    const QString folder = values.browseFolder();
    const QString location =
        EntryLocation::resolve(playlist.path(k), folder.isEmpty() ? entryFolder : folder);
    if (readTags && !EntryLocation::isStream(location)) {
        const TagReader tags(location);
        if (!tags.artist().isEmpty())
            return Announcement::tagPhrase(values.phrase1(), tags.artist(), values.phrase2(),
                                           tags.title(), said);
    }
    const QString byName =
        Announcement::namePhrase(values.phrase1(), playlist.name(k), values.phrase2(), said);
    return byName.isEmpty() ? Announcement::fileNamePhrase(values.phrase1(), location, said)
                            : byName;
}

void toggle(ISpeechCharacter& spk, const QString& voice, const QString& phrase)
{
    if (spk.Status() != 0) {
        spk.StopAll();
        return;
    }
    spk.setVoice(voice);
    spk.Speak(phrase);
}

} // namespace VoiceTest
