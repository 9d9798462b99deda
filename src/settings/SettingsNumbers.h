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

} // namespace SettingsNumbers
