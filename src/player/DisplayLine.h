#pragma once

#include <QString>

#include <functional>

// The text the display shows while a track plays: an 18-character window of the track text,
// scrolled when the text is longer than 20 characters, followed by the elapsed time.
namespace DisplayLine {

inline constexpr int windowWidth = 18;
inline constexpr int longestUnscrolled = 20;

// Track number (index + 1), ". ", display name and the two blanks that end every track text.
QString trackText(int index, const QString& name);

// c is the 1-based scroll position; a long text resets it to 1 when it is outside 1..n.
QString line(const QString& textToShow, int& c, double positionSeconds);

// " (MM:SS)" with at least two digits each.
QString timePart(double positionSeconds);

// Drawn or measured one at a time, such a character comes out as it does in a run of text:
// nothing joins it to its neighbours, combines with it or turns its direction.
bool standsAlone(QChar c);

// The line as the display shows it whole: while it is wider than room, as measure finds it,
// the window before its time part loses its last character. Latin lines fit as they are.
QString fitted(const QString& line, int room, const std::function<int(const QString&)>& measure);

} // namespace DisplayLine
