#pragma once

#include <QString>

class IPlaylist;
class ISettingsValues;
class ISpeechCharacter;

// The settings window's "Test voice": the announcement of the playlist's selected entry, or of
// a sample track when none is selected, spoken as before a track but without touching any
// level. Pressed while the voice speaks, it silences it.
namespace VoiceTest {

inline constexpr QLatin1StringView sampleArtist("The Sample Band");
inline constexpr QLatin1StringView sampleTitle("Test Song");

// readTags: false once tag reading has been switched off for the run; entryFolder: where
// relative entries lead while no browse folder is set.
QString phrase(const ISettingsValues& settings, const IPlaylist& playlist, bool readTags,
               const QString& entryFolder);
// Speaks in the given voice, or silences the voice while it speaks.
void toggle(ISpeechCharacter& spk, const QString& voice, const QString& phrase);

} // namespace VoiceTest
