/*
 * Reads a playlist file and puts the entries of playlists it names in their place, depth first, so
 * the result keeps playing order. load() starts an Expansion, whose expand() reads a file line by
 * line and hands each entry to take(). That either appends the entry or calls nest(), which checks
 * for loops, repeats and depth before it calls expand() again. The levels share one entry list,
 * one limit and one list of notes.
 */
#include "playlist/PlaylistLoader.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"
#include "platform/TextFile.h"
#include "playlist/AudioTypes.h"
#include "playlist/M3uFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PlaylistLoader", text);
}

// The folder part of an entry as written, its last separator included.
QString folderPart(const QString& entry)
{
    // Either separator counts, since lists from Windows use backslashes. "sub/a.m3u" gives "sub/";
    // with no separator, -1 + 1 leaves an empty text.
    const qsizetype sep = std::max(entry.lastIndexOf(u'/'), entry.lastIndexOf(u'\\'));
    return entry.left(sep + 1);
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString reasonOf(const M3uFormat::Reader& reader)
{
    if (reader.problem() == M3uFormat::Problem::LineTooLong)
        return tr("It has a line longer than 64 KiB, which is no file name: it is no playlist.");
    return reader.errorString();
}

// Holds the state shared by the nested reads of one load. It is used for one outermost file only,
// as the files already read are never forgotten.
class Expansion
{
public:
    explicit Expansion(qsizetype limit) : m_limit(limit) {}

    // Reads one file; false with error set when it cannot be read to its end.
    bool expand(const QString& fileName, const QString& prefix, int depth, QString& error)
    {
        QFile file(fileName);
        error = TextFile::openForReading(file);
        if (!error.isEmpty())
            return false;
        // The canonical path resolves links and "..", so one file reached by two spellings is
        // recognised as the same.
        const QString canonical = QFileInfo(fileName).canonicalFilePath();
        m_read.insert(canonical);
        m_open.append(canonical);
        const QString folder = QFileInfo(fileName).absolutePath();
        M3uFormat::Reader reader(file);
        PlaylistEntry entry;
        bool ok = true;
        for (;;) {
            const M3uFormat::Reader::Result r = reader.next(entry);
            if (r == M3uFormat::Reader::Result::End)
                break;
            if (r == M3uFormat::Reader::Result::Failed) {
                // Leaves by break, not return, so that the file is still taken off m_open below.
                error = reasonOf(reader);
                ok = false;
                break;
            }
            if (reader.pathBytes())
                keepBytes(entry, *reader.pathBytes(), folder);
            // A stop at the limit is not an error: ok stays true and the remaining lines are not
            // read.
            if (!take(std::move(entry), folder, prefix, depth))
                break;
        }
        m_open.removeLast();
        return ok;
    }

    QList<PlaylistEntry> entries;
    bool full = false;
    QStringList notes;

private:
    // A path line that is no UTF-8 may be a name in an older system's bytes. Where its
    // Windows-1252 reading names no file but the bytes do, the entry keeps the bytes.
    static void keepBytes(PlaylistEntry& entry, const QByteArray& bytes, const QString& folder)
    {
        // Streams, Windows paths, entries with a scheme and files that exist under the decoded
        // name need no rescue and stay as read.
        if (EntryLocation::kind(entry.path) != EntryLocation::Kind::File ||
            EntryLocation::hasScheme(entry.path) ||
            QFileInfo::exists(EntryLocation::resolve(entry.path, folder)))
            return;
        QString kept = EntryLocation::absoluteLocation(bytes, folder);
        if (!LocalFile(kept).exists())
            return;
        // A name equal to the one derived from the old path is derived again from the new one; a
        // different name came from the file and stays.
        if (entry.name == friendly(entry.path))
            entry.name = friendly(kept);
        entry.path = std::move(kept);
    }

    // False once the limit stops the reading.
    bool take(PlaylistEntry entry, const QString& folder, const QString& prefix, int depth)
    {
        if (full)
            return false;
        // Only files named like a playlist are looked for on the disk.
        const QString nested = isPlaylistFileName(entry.path) &&
                                       EntryLocation::kind(entry.path) == EntryLocation::Kind::File
                                   ? EntryLocation::resolve(entry.path, folder)
                                   : QString();
        // Done after nested is resolved, because folder already includes the prefix. For "b.m3u"
        // inside "sub/a.m3u", nested is found in the folder sub and the path becomes "sub/b.m3u";
        // the other order would look in sub/sub.
        if (!prefix.isEmpty() && EntryLocation::isRelative(entry.path))
            entry.path.prepend(prefix);
        if (!nested.isEmpty() && isPlaylistFileName(nested) && QFileInfo(nested).isFile()) {
            nest(entry.path, nested, depth + 1);
            // A limit met in the nested file stops the outer ones too, level by level.
            return !full;
        }
        // Set only when one more entry arrives, so a file with exactly the limit does not count as
        // full.
        if (entries.size() >= m_limit) {
            full = true;
            return false;
        }
        entries.append(std::move(entry));
        return true;
    }

    void nest(const QString& written, const QString& fileName, int depth)
    {
        const QString canonical = QFileInfo(fileName).canonicalFilePath();
        // Must come before the test of m_read: an open file is in both, and a loop would otherwise
        // be reported as a repeat.
        if (m_open.contains(canonical)) {
            notes.append(tr("\"%1\" names a playlist that includes it, \"%2\": that loop was "
                            "followed once only.")
                             .arg(shownPath(m_open.constLast()), shownPath(fileName)));
            return;
        }
        if (m_read.contains(canonical)) {
            notes.append(tr("\"%1\" is named more than once: its entries were added the "
                            "first time only.")
                             .arg(shownPath(fileName)));
            return;
        }
        // The outermost file has depth 0, so with maxDepth 8 a list at depth 8 is still read and
        // one at depth 9 is not.
        if (depth > PlaylistLoader::maxDepth) {
            notes.append(tr("\"%1\" lies more than %2 playlists deep and was left out.")
                             .arg(shownPath(fileName))
                             .arg(PlaylistLoader::maxDepth));
            return;
        }
        // Its relative entries are written from the folder of the entry that names it.
        const QString prefix = EntryLocation::hasScheme(written)
                                   ? QFileInfo(fileName).absolutePath() + u'/'
                                   : folderPart(written);
        QString error;
        if (!expand(fileName, prefix, depth, error))
            notes.append(tr("\"%1\" was left out: %2").arg(shownPath(fileName), error));
    }

    qsizetype m_limit;
    // Canonical paths of the files opened so far; they stay here after reading ends.
    QSet<QString> m_read;
    // The chain of files being read now, outermost first, so the last one is the list that names
    // the next.
    QStringList m_open;
};

} // namespace

namespace PlaylistLoader {

Result load(const QString& fileName, const QString& prefix, qsizetype limit)
{
    Expansion expansion(limit);
    Result result;
    result.ok = expansion.expand(fileName, prefix, 0, result.error);
    // Entries gathered before the outermost file failed are not handed over.
    if (!result.ok)
        return result;
    result.entries = std::move(expansion.entries);
    result.full = expansion.full;
    result.notes = std::move(expansion.notes);
    return result;
}

} // namespace PlaylistLoader
