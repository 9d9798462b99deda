/*
 * Reads the loudness target from the settings and words the tooltip for a measured entry.
 */
#include "player/Leveling.h"

#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"
#include "settings/SettingsValues.h"

#include <cmath>

using namespace Qt::StringLiterals;

double Leveling::target(const SettingsValues& values)
{
    const std::optional<double> typed = SettingsNumbers::parse(values.loudnessTarget);
    // A number outside the range gives the default, not the nearest bound.
    if (!typed || *typed < SettingsDefaults::loudnessTargetLowest ||
        *typed > SettingsDefaults::loudnessTargetHighest)
        return SettingsDefaults::loudnessTarget;
    return *typed;
}

QString Leveling::describe(double loudness, double gain)
{
    // "+0.0" reads oddly; a gain that rounds to nothing is 0.0.
    const double shown = std::abs(gain) < 0.05 ? 0.0 : gain;
    // The number brings its own minus, so only a positive gain needs a sign added: 3.24 shows as
    // +3.2, -3.24 as -3.2 and 0.03 as 0.0.
    return u"Loudness %1 LUFS, gain %2 dB"_s.arg(loudness, 0, 'f', 1)
        .arg((shown > 0 ? u"+"_s : QString()) + QString::number(shown, 'f', 1));
}
