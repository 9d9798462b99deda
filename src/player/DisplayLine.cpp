/*
 * Builds the display line: line() cuts a fixed-width window from the track text and appends
 * timePart(), and fitted() narrows that window until the whole line fits the measured room. The
 * scroll position belongs to the caller; line() only corrects it.
 */
#include "player/DisplayLine.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace DisplayLine {

QString trackText(int index, const QString& name)
{
    return QString::number(index + 1) + u". " + name + u"  ";
}

QString line(const QString& textToShow, int& c, double positionSeconds)
{
    const int n = static_cast<int>(textToShow.size());
    QString window;
    if (n <= longestUnscrolled) {
        // Padding to 20 and cutting to 18 keeps the time in place; a text of 19 or 20 loses at
        // most the two blanks that end a track text.
        window = QString(textToShow + QString(longestUnscrolled - n, u' ')).left(windowWidth);
    } else {
        if (c <= 0 || c > n)
            c = 1;
        // The doubled text lets the window run on into the beginning: with n = 25 and c = 20 it
        // shows characters 20 to 25, then the first 12.
        window = QString(textToShow + textToShow).mid(c - 1, windowWidth);
    }
    return window + timePart(positionSeconds);
}

QString timePart(double positionSeconds)
{
    // NaN, infinite and negative positions show as 00:00. Minutes are not capped: 3725 seconds
    // give 62:05.
    const long long s = std::isfinite(positionSeconds) && positionSeconds > 0
                            ? static_cast<long long>(positionSeconds)
                            : 0;
    return u" ("_qs + QStringLiteral("%1").arg(s / 60, 2, 10, QChar(u'0')) + u':' +
           QStringLiteral("%1").arg(s % 60, 2, 10, QChar(u'0')) + u')';
}

bool standsAlone(QChar c)
{
    return c.unicode() < 0x0590 && !c.isSurrogate() && !c.isMark();
}

QString fitted(const QString& line, int room, const std::function<int(const QString&)>& measure)
{
    // The last match is taken because a title may hold a bracket of its own.
    const qsizetype timeAt = line.lastIndexOf(u" (");
    if (timeAt < 0 || measure(line) <= room)
        return line;
    const QString time = line.sliced(timeAt);
    QString window = line.left(timeAt);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, window);
    characters.toEnd();
    while (!window.isEmpty() && measure(window + time) > room) {
        // Whole graphemes are cut, so a letter goes together with its combining marks; the finder
        // returns -1 when it has no boundary left.
        const qsizetype cut = characters.toPreviousBoundary();
        window.truncate(std::max<qsizetype>(0, cut));
    }
    return window + time;
}

} // namespace DisplayLine
