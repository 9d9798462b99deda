#include "desktop/DroppedFiles.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct WalkState
{
    QCollator collator;
    QSet<QString> walked;
    QStringList paths;
    qsizetype limit;
};

// Folders before files, as QFileSystemModel and the file managers show a folder.
void sortAsListed(QFileInfoList& items, const QCollator& collator)
{
    std::sort(items.begin(), items.end(), [&collator](const QFileInfo& a, const QFileInfo& b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        const int order = collator.compare(a.fileName(), b.fileName());
        if (order != 0)
            return order < 0;
        return a.absoluteFilePath() < b.absoluteFilePath();
    });
}

void walk(QFileInfoList items, WalkState& state)
{
    sortAsListed(items, state.collator);
    for (const QFileInfo& item : std::as_const(items)) {
        if (state.paths.size() >= state.limit)
            return;
        if (item.isDir()) {
            // Links may lead back into a folder already walked.
            const QString canonical = item.canonicalFilePath();
            if (canonical.isEmpty() || state.walked.contains(canonical))
                continue;
            state.walked.insert(canonical);
            walk(QDir(item.absoluteFilePath())
                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                    QDir::System),
                 state);
        } else if (item.isFile() && isAudioFileName(item.fileName())) {
            state.paths << QDir::toNativeSeparators(item.absoluteFilePath());
        }
    }
}

} // namespace

bool isAudioFileName(const QString& fileName)
{
    for (const QLatin1StringView suffix : {".mp3"_L1, ".wma"_L1, ".wav"_L1, ".mid"_L1}) {
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList droppedAudioFiles(const QList<QUrl>& urls, qsizetype limit)
{
    QFileInfoList items;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo item(QDir::cleanPath(url.toLocalFile()));
        if (item.exists())
            items << item;
    }
    WalkState state{{}, {}, {}, limit};
    state.collator.setNumericMode(true);
    state.collator.setCaseSensitivity(Qt::CaseInsensitive);
    walk(items, state);
    return state.paths;
}

QList<PlaylistEntry> droppedEntries(const QList<QUrl>& urls, qsizetype limit)
{
    QList<PlaylistEntry> entries;
    for (const QString& path : droppedAudioFiles(urls, limit))
        entries << PlaylistEntry{friendly(path), path};
    return entries;
}
