#pragma once

#include <QString>

struct SettingsValues;

// The show's rules for the leveling of tracks.
namespace Leveling {

// The loudness target in LUFS: the field's number when it lies in its range, else the default.
double target(const SettingsValues& values);

// The tooltip of an entry whose loudness (LUFS) and leveling gain (dB) are known.
QString describe(double loudness, double gain);

} // namespace Leveling
