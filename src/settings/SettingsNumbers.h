#pragma once

#include <QString>

#include <optional>

// Conversions of the texts typed into the numeric value fields.
namespace SettingsNumbers {

// A decimal number with a point or a comma, blanks around it allowed; nullopt otherwise.
std::optional<double> parse(const QString& text);

// parse(), or the field's default when the text is no number.
double valueOr(const QString& text, double fallback);

// Nearest whole number, a half going to the even neighbour.
long long roundHalfEven(double v);

// The text as a whole number that fits a 32-bit signed integer, rounded half to even.
std::optional<int> toInt32(const QString& text);

// The numbers a value field takes, both ends included.
struct Range
{
    double lowest;
    double highest;
};

// Levels are set in hundredths of a decibel, and hundredths of a second are more than anyone
// hears: finer values are not taken.
inline constexpr int decimals = 2;

// Text as the user types it into a field of the range: digits with at most one point or comma
// and `decimals` digits after it, a minus sign in front only where the range has negative
// numbers, no blanks and no exponent.
enum class Entry
{
    Number,  // a number in the range
    Started, // on the way to one: empty, a lone sign, "-1" towards "-18"
    Refused, // no more typing makes it one
};
Entry entry(const QString& text, Range range);

// The text's number when entry() finds one, ends blanks trimmed; nullopt otherwise.
std::optional<double> inRange(const QString& text, Range range);

// "from -23 to -14", as a message names a range.
QString rangeText(Range range);

} // namespace SettingsNumbers
