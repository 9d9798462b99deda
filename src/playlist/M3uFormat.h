#pragma once

#include "platform/TextLineReader.h"
#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRules.h"

#include <QByteArray>
#include <QList>

#include <optional>

class QIODevice;

// Reading and writing M3U playlists, simple and extended.
//
// Reading takes every line that is not part of an #EXTINF record as one whole path, commas
// included, and skips comments and directives (lines beginning with "#", the header among
// them) and blank lines. An #EXTINF record is the #EXTINF line and the path on the next line
// that is no directive; its display name is the text behind the first comma of the #EXTINF
// line, verbatim. Where a file gives no display name, friendly() of the path is used.
// The file is read a line at a time (TextLineReader), so a reader that stops early has read
// no more of it than it needed.
// The line "#VANDREL:noannounce" marks the entry that follows it as not announced.
namespace M3uFormat {

enum class Problem
{
    None,
    LineTooLong, // a line longer than any path: the file is no playlist
    ReadError,
};

// The entries of a file one after another.
class Reader
{
public:
    enum class Result
    {
        Entry,
        End,
        Failed
    };

    explicit Reader(QIODevice& device);

    Result next(PlaylistEntry& entry);
    // After an Entry: the bytes of its path line when they are no valid UTF-8 (see
    // TextLineReader::undecodedLine).
    const std::optional<QByteArray>& pathBytes() const { return m_pathBytes; }
    // After Failed: which problem, and the device's reason for a ReadError.
    Problem problem() const { return m_problem; }
    QString errorString() const;

private:
    TextLineReader m_lines;
    bool m_inRecord = false;
    bool m_marked = false;
    std::optional<QString> m_name;
    std::optional<QByteArray> m_pathBytes;
    Problem m_problem = Problem::None;
};

struct ReadResult
{
    // At most the limit, in the order of the file.
    QList<PlaylistEntry> entries;
    // The file held more entries than the limit; reading stopped at the first one beyond.
    bool full = false;
    Problem problem = Problem::None;
};

ReadResult read(QIODevice& device, qsizetype limit = maxEntries);
ReadResult read(const QByteArray& bytes, qsizetype limit = maxEntries);

// "#EXTM3U", then "#EXTINF:-1," + name and the path for every entry, the mark line before a
// marked one; CR LF after each line.
QByteArray write(const QList<PlaylistEntry>& entries);

} // namespace M3uFormat
