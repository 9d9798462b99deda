#include "playlist/M3uFormat.h"

#include "platform/TextCodec.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView extinf("#EXTINF:");
// Before an entry that plays without its announcement; other players skip it as a comment.
constexpr QLatin1StringView noAnnounceMark("#VANDREL:noannounce");

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

// Blanks before the keyword are allowed, as in the field the keyword was once read from.
bool isExtinf(QStringView line)
{
    qsizetype k = 0;
    while (k < line.size() && line.at(k) == u' ')
        ++k;
    return line.sliced(k).startsWith(extinf, Qt::CaseInsensitive);
}

// Extended-form lines that may stand between an #EXTINF line and its path (#EXTALB, #EXTART,
// #EXTGRP, ...), and playlist directives.
bool isDirective(QStringView line)
{
    return line.startsWith("#EXT"_L1, Qt::CaseInsensitive) ||
           line.startsWith("#PLAYLIST"_L1, Qt::CaseInsensitive);
}

} // namespace

namespace M3uFormat {

Reader::Reader(QIODevice& device) : m_lines(device) {}

QString Reader::errorString() const
{
    return m_lines.errorString();
}

Reader::Result Reader::next(PlaylistEntry& entry)
{
    QString line;
    for (;;) {
        switch (m_lines.next(line)) {
        case TextLineReader::Status::Line:
            break;
        case TextLineReader::Status::End:
            if (!m_inRecord)
                return Result::End;
            // A record that the end of the file cuts short keeps its name and gets no path.
            m_inRecord = false;
            m_pathBytes.reset();
            entry = {m_name.value_or(QString()), QString(), std::exchange(m_marked, false)};
            return Result::Entry;
        case TextLineReader::Status::TooLong:
            m_problem = Problem::LineTooLong;
            return Result::Failed;
        case TextLineReader::Status::Error:
            m_problem = Problem::ReadError;
            return Result::Failed;
        }
        if (line.trimmed().compare(noAnnounceMark, Qt::CaseInsensitive) == 0) {
            m_marked = true;
        } else if (isExtinf(line)) {
            // A later #EXTINF line replaces this one before a path is seen.
            const qsizetype comma = line.indexOf(u',');
            m_name = comma >= 0 ? std::optional(line.sliced(comma + 1)) : std::nullopt;
            m_inRecord = true;
        } else if (m_inRecord) {
            if (isDirective(line))
                continue;
            m_inRecord = false;
            m_pathBytes = m_lines.undecodedLine();
            QString name = m_name ? *std::move(m_name) : friendly(line);
            entry = {std::move(name), std::move(line), std::exchange(m_marked, false)};
            return Result::Entry;
        } else if (!line.startsWith(u'#') && !isBlank(line)) {
            m_pathBytes = m_lines.undecodedLine();
            entry = {friendly(line), std::move(line), std::exchange(m_marked, false)};
            return Result::Entry;
        }
    }
}

ReadResult read(QIODevice& device, qsizetype limit)
{
    Reader reader(device);
    ReadResult result;
    PlaylistEntry entry;
    for (;;) {
        const Reader::Result r = reader.next(entry);
        if (r == Reader::Result::End)
            break;
        if (r == Reader::Result::Failed) {
            result.problem = reader.problem();
            break;
        }
        if (result.entries.size() >= limit) {
            result.full = true;
            break;
        }
        result.entries.append(std::move(entry));
    }
    return result;
}

ReadResult read(const QByteArray& bytes, qsizetype limit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, limit);
}

QByteArray write(const QList<PlaylistEntry>& entries)
{
    QStringList lines;
    lines.reserve(1 + 2 * entries.size());
    lines.append(u"#EXTM3U"_s);
    for (const PlaylistEntry& e : entries) {
        if (e.noAnnounce)
            lines.append(noAnnounceMark);
        lines.append(u"#EXTINF:-1,"_s + e.name);
        lines.append(e.path);
    }
    return TextCodec::encodeLines(lines);
}

} // namespace M3uFormat
