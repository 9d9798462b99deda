#include "playlist/M3uFormat.h"

#include "platform/TextCodec.h"
#include "playlist/PlaylistRules.h"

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

ReadResult read(const QByteArray& bytes)
{
    const QStringList lines = TextCodec::decodeLines(bytes);
    ReadResult result;
    bool marked = false;
    auto append = [&result, &marked](QString name, QString path) {
        if (result.entries.size() < maxEntries)
            result.entries.append({std::move(name), std::move(path), marked});
        else
            ++result.dropped;
        marked = false;
    };

    const qsizetype n = lines.size();
    qsizetype k = 0;
    while (k < n) {
        const QString& line = lines.at(k++);
        if (line.trimmed().compare(noAnnounceMark, Qt::CaseInsensitive) == 0) {
            marked = true;
        } else if (isExtinf(line)) {
            // A later #EXTINF line replaces this one before a path is seen.
            qsizetype next = k;
            while (next < n && isDirective(lines.at(next)) && !isExtinf(lines.at(next)))
                ++next;
            if (next < n && isExtinf(lines.at(next))) {
                k = next;
                continue;
            }
            QString path = next < n ? lines.at(next) : QString();
            k = next + 1;
            const qsizetype comma = line.indexOf(u',');
            QString name = comma >= 0 ? line.sliced(comma + 1) : friendly(path);
            append(std::move(name), std::move(path));
        } else if (!line.startsWith(u'#') && !isBlank(line)) {
            append(friendly(line), line);
        }
    }
    return result;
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
