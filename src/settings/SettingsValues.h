#pragma once

#include "settings/SettingsDefaults.h"

#include <QString>

// The stored settings, as the settings window holds them: numbers stay the texts of their
// fields and are converted at use. A default-constructed one holds the defaults.
struct SettingsValues
{
    QString cross = SettingsDefaults::text(SettingsDefaults::cross);      // txtCross
    QString jingle = SettingsDefaults::text(SettingsDefaults::startNext); // txtJingle
    QString fadeUp = SettingsDefaults::text(SettingsDefaults::fadeUp);    // txtFadeUp
    QString gain = SettingsDefaults::text(SettingsDefaults::gain);        // txtGain
    QString browsePath{};                                                 // Pfad
    QString text1 = SettingsDefaults::phrase1;                            // txt1
    QString text2 = SettingsDefaults::phrase2;                            // txt2
    QString voice = SettingsDefaults::voice;      // cboVoice: the language of the phrases' voice
    bool crossfade = SettingsDefaults::crossfade; // chkCross
    bool levelTracks = SettingsDefaults::levelTracks;                                  // chkLevel
    QString loudnessTarget = SettingsDefaults::text(SettingsDefaults::loudnessTarget); // LUFS
    QString voiceLevel = SettingsDefaults::text(SettingsDefaults::voiceLevel);         // dB

    bool operator==(const SettingsValues&) const = default;
};
