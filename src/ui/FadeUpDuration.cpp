#include "ui/FadeUpDuration.h"

#include "player/FadeUp.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"

using namespace Qt::StringLiterals;

namespace FadeUpDuration {

double seconds(double gainDb, double fadeUpSeconds)
{
    return static_cast<double>(FadeUp::series(gainDb, fadeUpSeconds).size()) * FadeUp::stepTime;
}

QString text(const QString& gain, const QString& fadeUp)
{
    const double s = seconds(SettingsNumbers::valueOr(gain, SettingsDefaults::gain),
                             SettingsNumbers::valueOr(fadeUp, SettingsDefaults::fadeUp));
    if (s <= 0)
        return u"no fade up"_s;
    return u"fades up in %1 s"_s.arg(QString::number(s, 'f', 1));
}

} // namespace FadeUpDuration
