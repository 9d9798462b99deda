#include "player/VoiceTest.h"

#include "locations/EntryLocation.h"
#include "platform/ISpeechCharacter.h"
#include "platform/TagReader.h"
#include "player/Announcement.h"
#include "playlist/IPlaylist.h"
#include "settings/ISettingsValues.h"

namespace VoiceTest {

QString phrase(const ISettingsValues& settings, const IPlaylist& playlist, bool readTags,
               const QString& entryFolder)
{
    const SettingsValues& v = settings.values();
    const int k = playlist.selected();
    Announcement::TrackNames names{sampleArtist, sampleTitle};
    if (k >= 0) {
        // Where the entry leads when it plays: relative entries lead into the browse folder.
        const QString& folder = v.browsePath;
        const QString location =
            EntryLocation::resolve(playlist.path(k), folder.isEmpty() ? entryFolder : folder);
        std::optional<Announcement::TrackNames> tags;
        if (readTags && !EntryLocation::isStream(location)) {
            const TagReader read(location);
            tags = Announcement::TrackNames{read.artist(), read.title()};
        }
        names = Announcement::names(tags, playlist.name(k), location);
    }
    return Announcement::phrase(v.text1, names, v.text2, settings.nameReading());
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
