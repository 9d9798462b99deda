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
    const double gain = valueOr(values.gain, SettingsDefaults::gain);
    // The leveled music is lowered by the gain while the voice speaks; the voice stands that
    // far above it, and its own level more.
    const double duckedMusic = target - gain;
    return {duckedMusic + gain + voice, 0};
}

} // namespace VoiceLevelSetting
