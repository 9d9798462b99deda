#include "playlist/AddedFiles.h"

#include "locations/EntryLocation.h"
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
    return QCoreApplication::translate("AddedFiles", text);
}

QString shown(const QString& path)
{
    return shownText(QDir::toNativeSeparators(path));
}

class Collector
{
public:
    Collector(QString folder, qsizetype limit) : m_folder(std::move(folder)), m_limit(limit)
    {
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    void item(const QString& text)
    {
        if (EntryLocation::isStream(text)) {
            if (hasLineBreak(text))
                refuse(text, tr("its address holds a line break."));
            else
                m_streams.append(text);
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
        const QFileInfo info(EntryLocation::absoluteLocation(local, m_folder));
        if (!info.exists()) {
            refuse(info.filePath(), tr("there is no such file or folder."));
            return;
        }
        m_tops.append(info);
    }

    // The items given directly, folders first, in the order a file manager lists them.
    // Streams after them, in the order given.
    void walkItems()
    {
        walk(std::move(m_tops), true);
        for (const QString& stream : std::as_const(m_streams))
            append(stream);
    }

    AddedFiles::Result result;

private:
    void refuse(const QString& path, const QString& why)
    {
        result.refused.append(u"\"%1\": %2"_s.arg(shown(path), why));
    }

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

    void sortAsListed(QFileInfoList& items) const
    {
        std::sort(items.begin(), items.end(), [this](const QFileInfo& a, const QFileInfo& b) {
            if (a.isDir() != b.isDir())
                return a.isDir();
            const int order = m_collator.compare(a.fileName(), b.fileName());
            if (order != 0)
                return order < 0;
            return a.absoluteFilePath() < b.absoluteFilePath();
        });
    }

    void walk(QFileInfoList items, bool named)
    {
        sortAsListed(items);
        for (const QFileInfo& item : std::as_const(items)) {
            if (result.full)
                return;
            const QString path = QDir::toNativeSeparators(item.absoluteFilePath());
            if (item.isDir()) {
                // Links may lead back into a folder already walked.
                const QString canonical = item.canonicalFilePath();
                if (canonical.isEmpty() || m_walked.contains(canonical))
                    continue;
                m_walked.insert(canonical);
                walk(QDir(item.absoluteFilePath())
                         .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                        QDir::System),
                     false);
            } else if (named && isPlaylistFileName(item.fileName()) && item.isFile()) {
                if (hasLineBreak(path))
                    refuse(path, tr("its name holds a line break, which no playlist can hold."));
                else
                    playlist(item);
            } else if (!isAudioFileName(item.fileName())) {
                // A folder's other files (covers, notes, its own playlists) are no mistake.
                if (named)
                    refuse(path, tr("it is no type of audio file that Vandrel plays."));
            } else if (hasLineBreak(path)) {
                refuse(path, tr("its name holds a line break, which no playlist can hold."));
            } else if (item.isFile()) {
                append(path);
            }
        }
    }

    void playlist(const QFileInfo& item)
    {
        const QString folder = QDir::toNativeSeparators(item.absolutePath() + u'/');
        const qsizetype room = std::max<qsizetype>(0, m_limit - result.entries.size());
        PlaylistLoader::Result loaded = PlaylistLoader::load(item.absoluteFilePath(), folder, room);
        if (!loaded.ok) {
            refuse(item.absoluteFilePath(), loaded.error);
            return;
        }
        if (loaded.entries.isEmpty() && loaded.notes.isEmpty())
            refuse(item.absoluteFilePath(), tr("the playlist holds no entries."));
        result.entries.append(std::move(loaded.entries));
        result.refused.append(std::move(loaded.notes));
        if (loaded.full)
            result.full = true;
    }

    QString m_folder;
    qsizetype m_limit;
    QCollator m_collator;
    QSet<QString> m_walked;
    QFileInfoList m_tops;
    QStringList m_streams;
};

} // namespace

namespace AddedFiles {

Result entries(const QStringList& items, qsizetype limit)
{
    // Relative items name files from the working folder, as on a command line.
    Collector collector(QDir::currentPath(), limit);
    for (const QString& item : items)
        collector.item(item);
    collector.walkItems();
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
    if (refused.size() > shownLines)
        text += u"\n\n"_s + tr("... and %1 more.").arg(refused.size() - shownLines);
    return text;
}

} // namespace AddedFiles
