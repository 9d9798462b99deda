/*
 * Writes what went on air as CSV and joins day files into one export. line() fills eleven columns
 * in the order header() names them, so the two must change together; both go through record(),
 * which gives them the same quoting and line ends. exportRange() finds the files by dayFile() and
 * drops the header of each by comparing its first bytes with header().
 */
#include "player/AsRunCsv.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace AsRunCsv {

QString field(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // The inner quotes are doubled before the outer pair goes on, or that pair would be doubled as
    // well: a "b", c becomes "a ""b"", c".
    quoted.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + quoted + u'"';
}

QString record(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << field(f);
    return quoted.join(u',') + u"\r\n"_qs;
}

QString header()
{
    return record({u"start_local"_qs, u"start_utc"_qs, u"seconds_played"_qs, u"kind"_qs,
                   u"artist"_qs, u"title"_qs, u"album"_qs, u"isrc"_qs, u"location"_qs,
                   u"announced_text"_qs, u"ended_by"_qs});
}

QString kindName(Air::Kind kind)
{
    switch (kind) {
    case Air::Kind::Track:
        return u"track"_qs;
    case Air::Kind::Jingle:
        return u"jingle"_qs;
    case Air::Kind::StationId:
        return u"station-id"_qs;
    case Air::Kind::TimeCall:
        return u"time-call"_qs;
    }
    return {};
}

QString endName(Air::End endedBy)
{
    switch (endedBy) {
    case Air::End::End:
        return u"end"_qs;
    case Air::End::Next:
        return u"next"_qs;
    case Air::End::Previous:
        return u"previous"_qs;
    case Air::End::Stop:
        return u"stop"_qs;
    case Air::End::PauseStop:
        return u"pause-stop"_qs;
    case Air::End::Error:
        return u"error"_qs;
    }
    return {};
}

QString line(const Air::Item& item, const QDateTime& start, double seconds, Air::End endedBy)
{
    const QDateTime local = start.toLocalTime();
    // An explicit offset, so that the text carries it whatever the zone is called.
    const QString startLocal = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    const QString startUtc = start.toUTC().toString(Qt::ISODate);
    // A negative length is written as 0.0, and 61.27 seconds as 61.3.
    return record({startLocal, startUtc, QString::number(std::max(seconds, 0.0), 'f', 1),
                   kindName(item.kind), item.artist, item.title, item.album, item.isrc,
                   item.location, item.announcedText, endName(endedBy)});
}

QString standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/as-run"_qs;
}

QString dayFile(const QString& folder, QDate day)
{
    return QDir(folder).filePath(day.toString(u"yyyy-MM-dd"_qs) + u".csv"_qs);
}

bool exportRange(const QString& folder, QDate from, QDate to, const QString& target)
{
    // QSaveFile leaves a file already at target as it was until commit() replaces it, and commit()
    // returns false when a write has failed.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray head = header().toUtf8();
    out.write(head);
    // Both ends are included; with from after to, the export holds just the header line.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        QFile in(dayFile(folder, day));
        // A day without a readable file is passed over and does not fail the export.
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QByteArray body = in.readAll();
        // A day file that starts with other bytes than the present header is copied whole, its
        // first line included.
        if (body.startsWith(head))
            body.remove(0, head.size());
        out.write(body);
    }
    return out.commit();
}

} // namespace AsRunCsv
