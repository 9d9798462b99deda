#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>

// A playlist of n entries with names and paths as long and as varied as real ones.
inline QList<PlaylistEntry> makeEntries(int n)
{
    using namespace Qt::StringLiterals;
    QList<PlaylistEntry> entries;
    entries.reserve(n);
    for (int k = 0; k < n; ++k) {
        const QString name = u"Künstler %1 - Title, number %2"_s.arg(k % 97).arg(k);
        entries.append(
            {name,
             u"/home/user/Music/Künstler %1/Album %2/%3.mp3"_s.arg(k % 97).arg(k % 13).arg(name)});
    }
    return entries;
}
