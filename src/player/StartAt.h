#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// When a show set to start at a time of day starts, and what the display says meanwhile.
namespace StartAt {

// "HH:MM" (a one-digit hour too) on the 24-hour clock; nothing for any other text.
std::optional<QTime> parse(const QString& text);

// The first moment after now at which now's wall clock reads at: today, or tomorrow once it has
// passed. A time the clocks skip over in spring starts when they skip; one they read twice in
// autumn starts at its first reading.
QDateTime next(const QDateTime& now, QTime at);

// "starts in MM:SS", with hours ahead ("H:MM:SS") from one hour left; the seconds are
// rounded up, so the start comes as the display reaches nothing.
QString countdown(qint64 msecsLeft);

} // namespace StartAt
