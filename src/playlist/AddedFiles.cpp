/*
 * Turns the items a user names into playlist entries in two passes. The first sorts each text into
 * a stream or an existing file, or refuses it; the second walks what was kept, going down into
 * folders and loading playlists. Both passes fill one result, and its number of entries against
 * the limit decides when the walk ends.
 */
#include "playlist/AddedFiles.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"
#include "playlist/AudioTypes.h"
#include "playlist/PlaylistLoader.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text)
{
    // Translations are looked up under this context, so renaming it would lose them.
    return QCoreApplication::translate("AddedFiles", text);
}

QString shown(const QString& path)
{
    return shownText(QDir::toNativeSeparators(path));
}

// Serves one call of entries(): item() for each text, then walkItems() once, then the result is
// taken. Ordering a drop needs all its items, so nothing is walked before the last is in.
class Collector
{
public:
    Collector(QString folder, AddedFiles::Order order, qsizetype limit)
        : m_folder(std::move(folder)), m_order(order), m_limit(limit)
    {
        // Numbers in names compare by value: "2.mp3" comes before "10.mp3".
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    void item(const QString& text)
    {
        // Streams are picked out first, because they have a scheme too and would otherwise be
        // handled as file addresses below.
        if (EntryLocation::isStream(text)) {
            if (hasLineBreak(text))
                refuse(text, tr("its address holds a line break."));
            else
                m_named.append({std::nullopt, text});
            return;
        }
        QString local = text;
        if (EntryLocation::hasScheme(text)) {
            // A file of another host is not reachable as a file.
            std::optional<QString> path = EntryLocation::localPath(text);
            if (!path) {
                refuse(text, tr("only files on this computer and http streams can be added."));
                return;
            }
            local = *std::move(path);
        }
        // A URL keeps the bytes of a name that is no text, which its decoded path has lost.
        const LocalFile file = EntryLocation::hasScheme(text) &&
                                       !EntryLocation::isText(EntryLocation::nativePath(text))
                                   ? LocalFile(text)
                                   : LocalFile(EntryLocation::absoluteLocation(local, m_folder));
        // Checked in the first pass, so notes on missing items stand ahead of those the walk adds.
        if (!file.exists()) {
            refuse(file.filePath(), tr("there is no such file or folder."));
            return;
        }
        m_named.append({file, {}});
    }

    // As given, or (a drop) the folders first in the order a file manager lists them and the
    // streams after them, in the order given.
    void walkItems()
    {
        if (m_order == AddedFiles::Order::AsGiven) {
            for (const Named& named : std::as_const(m_named)) {
                if (result.full)
                    return;
                if (named.file)
                    visit(*named.file, true);
                else
                    append(named.stream);
            }
            return;
        }
        // Only files and folders are sorted; the streams keep their order and follow in the second
        // loop.
        QList<LocalFile> files;
        for (const Named& named : std::as_const(m_named)) {
            if (named.file)
                files.append(*named.file);
        }
        walk(std::move(files), true);
        // This loop needs no check for a full result, as append() makes its own for each stream.
        for (const Named& named : std::as_const(m_named)) {
            if (!named.file)
                append(named.stream);
        }
    }

    AddedFiles::Result result;

private:
    // Either file is set, or it is empty and stream holds the address.
    struct Named
    {
        std::optional<LocalFile> file;
        QString stream;
    };

    void refuse(const QString& path, const QString& why)
    {
        result.refused.append(u"\"%1\": %2"_s.arg(shown(path), why));
    }

    // The result becomes full only when an entry finds no room. With a limit of 3, the third still
    // fits and leaves full unset; a fourth sets it.
    bool room()
    {
        if (result.entries.size() < m_limit)
            return true;
        result.full = true;
        return false;
    }

    void append(const QString& path)
    {
        if (room())
            result.entries.append({friendly(path), path});
    }

    void sortAsListed(QList<LocalFile>& items) const
    {
        std::sort(items.begin(), items.end(), [this](const LocalFile& a, const LocalFile& b) {
            if (a.isDir() != b.isDir())
                return a.isDir();
            // Names that differ only in case, or are the same in two folders, compare as equal
            // here; their paths then settle the order, so it does not vary between runs.
            const int order = m_collator.compare(a.fileName(), b.fileName());
            if (order != 0)
                return order < 0;
            return a.absoluteFilePath() < b.absoluteFilePath();
        });
    }

    // named is true for what the user gave and false for what a folder holds. It decides whether a
    // playlist is opened and whether a file of another type earns a note.
    void walk(QList<LocalFile> items, bool named)
    {
        sortAsListed(items);
        for (const LocalFile& item : std::as_const(items)) {
            // Tested before each item, so a full result ends the walk at every depth of folders.
            if (result.full)
                return;
            visit(item, named);
        }
    }

    void visit(const LocalFile& item, bool named)
    {
        const QString path = QDir::toNativeSeparators(item.absoluteFilePath());
        // A URL holds no line break, but the display name made of it would.
        const bool lineBreak = hasLineBreak(path) || hasLineBreak(item.fileName());
        const QString shownPath = item.filePath();
        if (item.isDir()) {
            // Links may lead back into a folder already walked.
            const QString canonical = item.canonicalFilePath();
            // Different links to one folder share its canonical path, so a folder given twice is
            // walked once. Without such a path there is nothing to compare, and the folder is
            // passed over.
            if (canonical.isEmpty() || m_walked.contains(canonical))
                return;
            // Noted before going down, so that a link inside the folder back to it is already
            // caught.
            m_walked.insert(canonical);
            walk(item.entries(), false);
        } else if (named && isPlaylistFileName(item.fileName()) && item.isFile()) {
            // One note per playlist: a line break is looked for first, and a name that also is no
            // valid UTF-8 is not reported again.
            if (lineBreak)
                refuse(shownPath, tr("its name holds a line break, which no playlist can hold."));
            else if (item.isByteName())
                refuse(shownPath, tr("its name is not valid UTF-8, and only playlists named in "
                                     "UTF-8 can be read."));
            else
                playlist(item);
        } else if (!isAudioFileName(item.fileName())) {
            // A folder's other files (covers, notes, its own playlists) are no mistake.
            if (named)
                refuse(shownPath, tr("it is no type of audio file that Vandrel plays."));
        } else if (lineBreak) {
            // Noted inside folders too, since this is a track the user would expect to find in the
            // list.
            refuse(shownPath, tr("its name holds a line break, which no playlist can hold."));
        } else if (item.isFile()) {
            append(path);
        }
    }

    void playlist(const LocalFile& item)
    {
        const QString absolute = item.absoluteFilePath();
        // Entries of "/music/a.m3u" lead from "/music/"; absolutePath() gives the folder without
        // the closing slash.
        const QString folder = QDir::toNativeSeparators(QFileInfo(absolute).absolutePath() + u'/');
        // With a limit of 100 and 98 entries so far, the loader may add 2. The lower bound of 0
        // keeps it from being given a negative number.
        const qsizetype room = std::max<qsizetype>(0, m_limit - result.entries.size());
        PlaylistLoader::Result loaded = PlaylistLoader::load(absolute, folder, room);
        if (!loaded.ok) {
            refuse(absolute, loaded.error);
            return;
        }
        // Notes from the loader already tell why nothing was added. The test has to precede the
        // moves below, which leave nothing to rely on in the two lists.
        if (loaded.entries.isEmpty() && loaded.notes.isEmpty())
            refuse(absolute, tr("the playlist holds no entries."));
        result.entries.append(std::move(loaded.entries));
        result.refused.append(std::move(loaded.notes));
        if (loaded.full)
            result.full = true;
    }

    QString m_folder;
    AddedFiles::Order m_order;
    qsizetype m_limit;
    QCollator m_collator;
    QSet<QString> m_walked;
    QList<Named> m_named;
};

} // namespace

namespace AddedFiles {

Result entries(const QStringList& items, const QString& folder, Order order, qsizetype limit)
{
    Collector collector(folder, order, limit);
    for (const QString& item : items)
        collector.item(item);
    collector.walkItems();
    // A member is not moved out by a plain return; this avoids copying the lists.
    return std::move(collector.result);
}

QString refusalTitle()
{
    return tr("Add Files");
}

QString refusalText(const QStringList& refused)
{
    constexpr qsizetype shownLines = 12;
    QString text = tr("These were not added to the playlist:") + u"\n\n"_s;
    text += refused.mid(0, shownLines).join(u'\n');
    // With 15 notes, 12 are listed and the text ends in "... and 3 more."; with exactly 12 there
    // is no such line.
    if (refused.size() > shownLines)
        text += u"\n\n"_s + tr("... and %1 more.").arg(refused.size() - shownLines);
    return text;
}

} // namespace AddedFiles
