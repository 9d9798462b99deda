#pragma once

#include "platform/VoiceList.h"
#include "settings/SettingsNumbers.h"

#include <QString>

// The settings' defaults, written once: the settings values start with them, the "def."
// buttons set them, the show falls back to them where a field holds no number, and the setup
// file leaves out what still has them. Beside them, the numbers each field takes.
namespace SettingsDefaults {

inline constexpr double gain = 13.0;     // gain reduction while speaking, dB
inline constexpr double fadeUp = 1.0;    // fade up time, seconds
inline constexpr double cross = 3.0;     // crossfade time, seconds
inline constexpr double startNext = 3.0; // start next after the jingle ran for, seconds
inline constexpr QLatin1StringView phrase1("Und jetzt kommt");
inline constexpr QLatin1StringView phrase2("mit dem super Titel");
inline constexpr QLatin1StringView voice = VoiceList::defaultLanguage;
inline constexpr bool crossfade = false;
inline constexpr bool levelTracks = false;
inline constexpr double loudnessTarget = -18.0; // LUFS, the ReplayGain 2.0 reference
inline constexpr double loudnessTargetLowest = -23.0;
inline constexpr double loudnessTargetHighest = -14.0;
inline constexpr double voiceLevel = 0.0;  // dB over the voice's own or leveled loudness
inline constexpr double announceEvery = 1; // every track is announced
// What a time call says when it is switched on.
inline constexpr QLatin1StringView timeCall("Es ist {time}");
// The recording's format: Ogg Vorbis, or "flac".
inline constexpr QLatin1StringView recordFormat("ogg");
inline constexpr QLatin1StringView recordFormatFlac("flac");

// The numbers each field takes as the user types them.
inline constexpr SettingsNumbers::Range crossRange{0, 30};
// Past the jingle's end the next track starts anyway.
inline constexpr SettingsNumbers::Range startNextRange{0, 60};
// The fade-up's step of 200 - Int(77 F) hundredths of a decibel is no longer positive from
// 200/77 s on, and the music would never come back up: this is the longest time that fades.
inline constexpr SettingsNumbers::Range fadeUpRange{0, 2.59};
// More than this leaves the music inaudible under the voice.
inline constexpr SettingsNumbers::Range gainRange{0, 40};
inline constexpr SettingsNumbers::Range loudnessTargetRange{loudnessTargetLowest,
                                                            loudnessTargetHighest};
inline constexpr SettingsNumbers::Range voiceLevelRange{-20, 20};
inline constexpr SettingsNumbers::Range announceEveryRange{1, 99};
// The station ID's interval, in tracks or in minutes.
inline constexpr SettingsNumbers::Range stationIdEveryRange{1, 999};

// A number's field text as the "def." button writes it: "13", not "13.0".
inline QString text(double value)
{
    return QString::number(value);
}

} // namespace SettingsDefaults
