/*
 * Turns dropped URLs into playlist entries through AddedFiles; the two narrower functions only
 * strip the result of droppedFiles, so one set of rules serves them all.
 */
#include "desktop/DroppedFiles.h"

#include "locations/EntryLocation.h"

AddedFiles::Result droppedFiles(const QList<QUrl>& urls, qsizetype limit)
{
    QStringList items;
    for (const QUrl& url : urls) {
        // Other addresses are skipped before the limit is applied, so they use up none of it.
        if (url.isLocalFile())
            items << EntryLocation::location(url);
    }
    // A file manager drops absolute paths in the order of the clicks.
    return AddedFiles::entries(items, {}, AddedFiles::Order::AsListed, limit);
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
