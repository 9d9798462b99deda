#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>
#include <QStringList>

class QListWidget;

// The jingles of the settings window, kept as the playlist is: display names in the shown
// list, paths in the hidden one, the two always of equal length and in the order they cycle.
class JingleList
{
public:
    JingleList(QListWidget& names, QListWidget& paths);

    // Returns how many were appended: all of them.
    int append(const QList<PlaylistEntry>& entries);
    // The selected jingle, if any; nothing else is selected afterwards.
    void removeSelected();
    void clear();

    QStringList paths() const;
    // Replaces the list; display names by friendly().
    void setPaths(const QStringList& paths);

private:
    QListWidget& m_names;
    QListWidget& m_paths;
};
