#pragma once

#include <QString>

// How long the fade-up after an announcement takes, counted from the sequencer's own series.
namespace FadeUpDuration {

// Seconds from the end of the speech to the series' last level; 0 when there is no series.
double seconds(double gainDb, double fadeUpSeconds);

// The gain and fade-up texts as the sequencer reads them, put as the window shows it beside the
// fade-up time: "fades up in 1.1 s", or "no fade up".
QString text(const QString& gain, const QString& fadeUp);

} // namespace FadeUpDuration
