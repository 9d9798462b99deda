/*
 * Converts field texts to numbers at use and judges them while they are typed. parse() is the
 * lenient reader that the other conversions build on; entry() is stricter: split() checks the
 * form, parse() gives the value to hold against the range, and reachable() decides whether a text
 * outside it may still grow into it. inRange() gives a number just where entry() finds one.
 */
#include "settings/SettingsNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Typed text taken apart: [-]whole[separator fraction].
struct Typed
{
    bool negative = false;
    QString whole;
    bool separator = false;
    QString fraction;
};

// Takes digits as far as they go; anything left over, such as the "e" of "1e3", fails the length
// check below. A lone sign or separator passes with both digit parts empty.
std::optional<Typed> split(const QString& text, bool signAllowed)
{
    Typed t;
    qsizetype k = 0;
    if (signAllowed && k < text.size() && text.at(k) == u'-') {
        t.negative = true;
        ++k;
    }
    while (k < text.size() && isDigit(text.at(k)))
        t.whole.append(text.at(k++));
    if (k < text.size() && (text.at(k) == u'.' || text.at(k) == u',')) {
        t.separator = true;
        ++k;
        while (k < text.size() && isDigit(text.at(k)))
            t.fraction.append(text.at(k++));
    }
    if (k != text.size() || t.fraction.size() > SettingsNumbers::decimals)
        return std::nullopt;
    return t;
}

// Whether a number of magnitude from `a` up to below `b`, with the sign applied, lies in the
// range.
bool meets(double a, double b, bool negative, SettingsNumbers::Range r)
{
    // The sign mirrors the interval, so the ends swap roles: for -23 to -14, magnitudes from 10 up
    // to 20 fit because 10 <= 23 and 20 > 14.
    if (negative)
        return a <= -r.lowest && b > -r.highest;
    return a <= r.highest && b > r.lowest;
}

// Whether typing on can reach a number in the range.
bool reachable(const Typed& t, SettingsNumbers::Range r)
{
    if (t.separator) {
        const double m = QString(t.whole + u'.' + t.fraction).toDouble();
        // One more digit adds less than one unit of the last place: "2.5" can become anything from
        // 2.5 up to below 2.6. With both decimals used, nothing can follow.
        const double next = std::pow(10.0, -static_cast<double>(t.fraction.size()));
        return t.fraction.size() < SettingsNumbers::decimals && meets(m, m + next, t.negative, r);
    }
    // More digits multiply the magnitude by ten each; a separator then adds less than one.
    const double n = t.whole.isEmpty() ? 0 : t.whole.toDouble();
    const double bound = std::max(std::abs(r.lowest), std::abs(r.highest));
    // Each pass stands for one more digit typed. For -23 to -14, "-1" covers 1 to 2, then 10 to
    // 20, which meets the range; "-3" covers 3 to 4, then 30 to 40, and is given up as 40 lies
    // past the bound of 23. Without digits b is infinite, so the first pass decides.
    for (double scale = 1;; scale *= 10) {
        const double b =
            t.whole.isEmpty() ? std::numeric_limits<double>::infinity() : (n + 1) * scale;
        if (meets(n * scale, b, t.negative, r))
            return true;
        if (b > bound)
            return false;
    }
}

} // namespace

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
    // nearbyint() follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5
    // gives 4.
    return static_cast<long long>(std::nearbyint(v));
}

std::optional<int> toInt32(const QString& text)
{
    const auto v = parse(text);
    if (!v)
        return std::nullopt;
    const double r = std::nearbyint(*v);
    // Compared while still a double, because converting a value outside int's range is undefined.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

Entry entry(const QString& text, Range range)
{
    if (text.isEmpty())
        return Entry::Started;
    const auto typed = split(text, range.lowest < 0);
    if (!typed)
        return Entry::Refused;
    if (!typed->whole.isEmpty() || !typed->fraction.isEmpty()) {
        // NaN fails both comparisons, so a text that parse() rejects is not taken for a number.
        const double v = parse(text).value_or(std::numeric_limits<double>::quiet_NaN());
        if (v >= range.lowest && v <= range.highest)
            return Entry::Number;
    }
    return reachable(*typed, range) ? Entry::Started : Entry::Refused;
}

std::optional<double> inRange(const QString& text, Range range)
{
    // Trimmed first because entry() refuses blanks: " 13 " counts as "13".
    const QString t = text.trimmed();
    if (entry(t, range) != Entry::Number)
        return std::nullopt;
    return parse(t);
}

QString rangeText(Range range)
{
    return u"from %1 to %2"_s.arg(QString::number(range.lowest), QString::number(range.highest));
}

} // namespace SettingsNumbers
