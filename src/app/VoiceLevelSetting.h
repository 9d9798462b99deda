#pragma once

#include "platform/VoiceLevel.h"

struct SettingsValues;

// The voice's level by the settings values, as each announcement reads them.
namespace VoiceLevelSetting {

// A field that holds no number counts as its default; a loudness target beyond its range as
// the nearest end of it.
VoiceLevel from(const SettingsValues& values);

} // namespace VoiceLevelSetting
