#include "app/VoiceLevelSetting.h"

#include "player/Leveling.h"
#include "settings/SettingsNumbers.h"
#include "settings/SettingsValues.h"

namespace VoiceLevelSetting {

VoiceLevel from(const SettingsValues& values)
{
    using SettingsNumbers::valueOr;
    const double voice = valueOr(values.voiceLevel, SettingsDefaults::voiceLevel);
    if (!values.levelTracks)
        return {std::nullopt, voice};
    // The tracks' own target: the voice stands above the music it introduces.
    const double target = Leveling::target(values);
    // The leveled music is lowered by the gain while the voice speaks, to target - gain; the
    // voice stands the gain above it, and its own level more.
    return {target + voice, 0};
}

} // namespace VoiceLevelSetting
