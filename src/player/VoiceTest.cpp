/*
 * Makes the text of a test announcement and speaks it or silences the voice. The two functions
 * share no state: the caller passes what phrase() returns on to toggle().
 */
#include "player/VoiceTest.h"

#include "platform/ISpeechCharacter.h"
#include "player/Announcement.h"
#include "player/AnnouncementValues.h"
#include "player/ShowState.h"
#include "playlist/IPlaylist.h"
#include "settings/ISettingsValues.h"

namespace VoiceTest {

QString phrase(const ISettingsValues& settings, const IPlaylist& playlist, const ShowState& state,
               const QString& entryFolder, QTime time)
{
    // Where the entry leads when it plays: relative entries lead into the browse folder.
    const QString& browse = settings.values().browsePath;
    const QString folder = browse.isEmpty() ? entryFolder : browse;
    const int k = playlist.selected();
    // Position 0 is a selection too; only a negative one leads to the sample.
    if (k >= 0)
        return upcomingAnnouncement(state, playlist, settings, folder, k, time);
    const AnnouncementValues::Entry sample{{sampleArtist, sampleTitle}, {}};
    return announcementText(settings, state.templates(), playlist, folder, false, -1, sample, time);
}

void toggle(ISpeechCharacter& spk, const QString& voice, const QString& phrase)
{
    // Any status but 0 counts as speaking. That press only silences, and its phrase is dropped;
    // the next press speaks.
    if (spk.Status() != 0) {
        spk.StopAll();
        return;
    }
    // Set before Speak(), so that this phrase is already spoken in the chosen voice.
    spk.setVoice(voice);
    spk.Speak(phrase);
}

} // namespace VoiceTest
