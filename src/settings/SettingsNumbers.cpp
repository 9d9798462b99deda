#include "settings/SettingsNumbers.h"

#include <cmath>
#include <limits>

namespace SettingsNumbers {

std::optional<double> parse(const QString& text)
{
    QString t = text.trimmed();
    if (t.count(u',') + t.count(u'.') > 1)
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double valueOr(const QString& text, double fallback)
{
    return parse(text).value_or(fallback);
}

long long roundHalfEven(double v)
{
    return static_cast<long long>(std::nearbyint(v));
}

std::optional<int> toInt32(const QString& text)
{
    const auto v = parse(text);
    if (!v)
        return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

} // namespace SettingsNumbers
