#include "player/VoiceTest.h"

#include "platform/ISpeechCharacter.h"
#include "platform/TagReader.h"
#include "player/Announcement.h"
#include "playlist/IPlaylist.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISettingsValues.h"

namespace VoiceTest {

QString phrase(const ISettingsValues& values, const IPlaylist& playlist, bool readTags)
{
    const int k = playlist.selected();
    if (k < 0)
        return Announcement::tagPhrase(values.phrase1(), sampleArtist, values.phrase2(),
                                       sampleTitle);
    if (readTags) {
        const TagReader tags(playlist.path(k));
        if (!tags.artist().isEmpty())
            return Announcement::tagPhrase(values.phrase1(), tags.artist(), values.phrase2(),
                                           tags.title());
    }
    const QString byName =
        Announcement::namePhrase(values.phrase1(), playlist.name(k), values.phrase2());
    return byName.isEmpty() ? Announcement::fileNamePhrase(values.phrase1(), playlist.path(k))
                            : byName;
}

void toggle(ISpeechCharacter& spk, const QString& phrase)
{
    if (spk.Status() != 0) {
        spk.StopAll();
        return;
    }
    spk.Speak(phrase);
}

} // namespace VoiceTest
