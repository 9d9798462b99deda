/*
 * Turns a length in seconds or a time of day into words for a speech voice. Both entry points look
 * up one row of a constant table by the voice's language code: duration() joins that row's unit
 * words, and clock() calls the function stored in it. Nothing is kept between calls.
 */
#include "player/SpokenTime.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// A unit's words: for exactly one, and for any other count ("%1" the number). espeak-ng reads a
// lone "1" as the counting word ("eins Minute"), so one has words of its own.
struct Unit
{
    QLatin1StringView one;
    QLatin1StringView many;

    // The text for one holds no placeholder, so it is returned as it is: 1 gives "1 hour", 3 gives
    // "3 hours".
    QString of(int count) const { return count == 1 ? QString(one) : QString(many).arg(count); }
};

struct Language
{
    QLatin1StringView code;
    Unit hour;
    Unit minute;
    Unit second;
    QString (*clock)(QTime);
};

QString germanClock(QTime time)
{
    const QString hour = time.hour() == 1 ? u"ein Uhr"_s : u"%1 Uhr"_s.arg(time.hour());
    // The minute is not padded: 14:05 becomes "14 Uhr 5".
    return time.minute() == 0 ? hour : u"%1 %2"_s.arg(hour).arg(time.minute());
}

// "2 PM", "2 oh 5 PM", "2:30 PM": espeak-ng reads "2:05" as "two zero five".
QString englishClock(QTime time)
{
    // Midnight and noon both leave remainder 0 and are told as 12: 0:30 is "12:30 AM", 13:30 is
    // "1:30 PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QLatin1StringView half = time.hour() < 12 ? "AM"_L1 : "PM"_L1;
    if (time.minute() == 0)
        return u"%1 %2"_s.arg(hour).arg(half);
    if (time.minute() < 10)
        return u"%1 oh %2 %3"_s.arg(hour).arg(time.minute()).arg(half);
    return u"%1:%2 %3"_s.arg(hour).arg(time.minute()).arg(half);
}

// The first row is what languageOf() falls back to, so English must stay in front.
const std::array<Language, 2> languages{{
    {"en"_L1,
     {"1 hour"_L1, "%1 hours"_L1},
     {"1 minute"_L1, "%1 minutes"_L1},
     {"1 second"_L1, "%1 seconds"_L1},
     englishClock},
    {"de"_L1,
     {"eine Stunde"_L1, "%1 Stunden"_L1},
     {"eine Minute"_L1, "%1 Minuten"_L1},
     {"eine Sekunde"_L1, "%1 Sekunden"_L1},
     germanClock},
}};

const Language& languageOf(const QString& code)
{
    // Only the part before the first hyphen counts: "en-GB" is looked up as "en".
    const QString primary = code.trimmed().toLower().section(u'-', 0, 0);
    const auto found = std::ranges::find(languages, primary, &Language::code);
    return found == languages.end() ? languages.front() : *found;
}

} // namespace

namespace SpokenTime {

QString duration(int seconds, const QString& language)
{
    if (seconds <= 0)
        return {};
    const Language& words = languageOf(language);
    const int hours = seconds / 3600;
    // 3725 seconds are 62 whole minutes, of which 2 remain beside the 1 hour; 5 seconds are the
    // rest.
    const int minutes = seconds / 60 % 60;
    const int rest = seconds % 60;
    QStringList parts;
    if (hours > 0)
        parts << words.hour.of(hours);
    if (minutes > 0)
        parts << words.minute.of(minutes);
    if (rest > 0)
        parts << words.second.of(rest);
    return parts.join(u' ');
}

QString clock(QTime time, const QString& language)
{
    // An invalid time has no hour to tell, so it never reaches the language's function.
    return time.isValid() ? languageOf(language).clock(time) : QString();
}

} // namespace SpokenTime
