#pragma once

#include "settings/SettingsDefaults.h"

#include <QString>
#include <QStringList>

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
    // The announcement's templates, one a line; with none, txt1 and txt2 are spoken.
    QStringList templates{};
    bool templatesRandom = false; // used at random, else in turn
    QString announceEvery = SettingsDefaults::text(SettingsDefaults::announceEvery); // n-th track
    QString timeCall{};       // the time call's template; empty: no time call
    QString stationId{};      // a text to speak or a sound file to play; empty: no station ID
    QString stationIdEvery{}; // "n" tracks or "nm" minutes; empty: never
    QString speechCommand{};  // the voice's command line; empty: espeak-ng speaks
    QString recordFolder{};   // where each show is recorded; empty: not recorded
    bool asRunLog = false;    // each item that aired goes into the day's as-run log
    QString recordFormat = SettingsDefaults::recordFormat; // "ogg" (Ogg Vorbis) or "flac"
    bool notify = false; // the desktop's notification names each track as it starts
    // Where the show is broadcast, as icecast://user@host:port/mount: never with the password,
    // which the desktop's secret store keeps.
    QString broadcast{};
    QString broadcastFormat = QStringLiteral("vorbis"); // vorbis, opus or mp3
    int broadcastBitrate = 128;                         // kbit/s
    QString broadcastName{};
    QString broadcastDescription{};

    bool operator==(const SettingsValues&) const = default;
};
