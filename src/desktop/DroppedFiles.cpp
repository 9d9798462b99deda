#include "desktop/DroppedFiles.h"

AddedFiles::Result droppedFiles(const QList<QUrl>& urls, qsizetype limit)
{
    QStringList items;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            items << url.toLocalFile();
    }
    return AddedFiles::entries(items, limit);
}

QStringList droppedAudioFiles(const QList<QUrl>& urls, qsizetype limit)
{
    QStringList paths;
    for (const PlaylistEntry& entry : droppedFiles(urls, limit).entries)
        paths << entry.path;
    return paths;
}

QList<PlaylistEntry> droppedEntries(const QList<QUrl>& urls, qsizetype limit)
{
    return droppedFiles(urls, limit).entries;
}
