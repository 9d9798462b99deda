#include "player/StartAt.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <array>

using namespace Qt::StringLiterals;

namespace StartAt {

std::optional<QTime> parse(const QString& text)
{
    static const QRegularExpression form(u"^\\s*(\\d{1,2}):(\\d{2})\\s*$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

namespace {

// The earliest moment after now on day whose reading in zone is at, or the skip over it.
std::optional<QDateTime> onDay(const QDateTime& now, const QTimeZone& zone, QDate day, QTime at)
{
    const QDateTime naive(day, at, QTimeZone::utc());
    // Every moment that reads at lies within 14 hours of naive, and clocks change at most once
    // in a span this wide: the offsets before and after it are all there are.
    constexpr qint64 span = 18LL * 3600;
    const std::array<int, 2> offsets{zone.offsetFromUtc(naive.addSecs(-span)),
                                     zone.offsetFromUtc(naive.addSecs(span))};
    std::optional<QDateTime> best;
    for (const int offset : offsets) {
        const QDateTime moment = naive.addSecs(-offset);
        const QDateTime read = moment.toTimeZone(zone);
        if (read.date() == day && read.time() == at && moment > now && (!best || moment < *best))
            best = moment;
    }
    if (best)
        return best;
    // Skipped: the clocks jump from before at to after it; the show starts with the jump.
    const QDateTime before = naive.addSecs(-offsets[1]);
    const QTimeZone::OffsetData jump = zone.nextTransition(before);
    if (jump.atUtc.isValid() && jump.atUtc.toTimeZone(zone).date() == day &&
        jump.atUtc.toTimeZone(zone).time() > at && jump.atUtc > now)
        return jump.atUtc;
    return std::nullopt;
}

} // namespace

QDateTime next(const QDateTime& now, QTime at)
{
    const QTimeZone zone = now.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    for (const QDate day : {today, today.addDays(1)}) {
        if (const std::optional<QDateTime> moment = onDay(now, zone, day, at))
            return moment->toTimeZone(zone);
    }
    return {};
}

QString countdown(qint64 msecsLeft)
{
    const qint64 seconds = msecsLeft <= 0 ? 0 : (msecsLeft + 999) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString mmss = u"%1:%2"_s.arg(hours > 0 ? minutes : seconds / 60, 2, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    if (hours > 0)
        return u"starts in %1:%2"_s.arg(hours).arg(mmss);
    return u"starts in "_s + mmss;
}

} // namespace StartAt
