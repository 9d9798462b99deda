#pragma once

#include <QString>
#include <QTime>

class IPlaylist;
class ISettingsValues;
class ISpeechCharacter;
class ShowState;

// The settings window's "Test voice": the announcement of the playlist's selected entry as the
// show would speak it now (the template next in turn, which it does not use up), or of a sample
// track when none is selected, spoken as before a track but without touching any level.
// Pressed while the voice speaks, it silences it.
namespace VoiceTest {

inline constexpr QLatin1StringView sampleArtist("The Sample Band");
inline constexpr QLatin1StringView sampleTitle("Test Song");

// state: whether tags are still read, and the templates' turn; entryFolder: where relative
// entries lead while no browse folder is set; time: the time of day it tells.
QString phrase(const ISettingsValues& settings, const IPlaylist& playlist, const ShowState& state,
               const QString& entryFolder, QTime time = QTime::currentTime());
// Speaks in the given voice, or silences the voice while it speaks.
void toggle(ISpeechCharacter& spk, const QString& voice, const QString& phrase);

} // namespace VoiceTest
