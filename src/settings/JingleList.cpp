/*
 * Holds each jingle as a pair of rows: row k of one widget has the display name, row k of the
 * other the path. Adding, removing and clearing touch both, because the row number alone ties a
 * name to its path.
 */
#include "settings/JingleList.h"

#include "playlist/PlaylistRules.h"

#include <QListWidget>

JingleList::JingleList(QListWidget& names, QListWidget& paths) : m_names(names), m_paths(paths) {}

int JingleList::append(const QList<PlaylistEntry>& entries)
{
    QStringList names;
    QStringList paths;
    for (const PlaylistEntry& e : entries) {
        names.append(e.name);
        paths.append(e.path);
    }
    m_names.addItems(names);
    m_paths.addItems(paths);
    return static_cast<int>(entries.size());
}

void JingleList::removeSelected()
{
    const QList<QListWidgetItem*> picked = m_names.selectedItems();
    if (picked.isEmpty())
        return;
    const int k = m_names.row(picked.first());
    // takeItem() hands the item over to the caller, so it is deleted here; the row was read first
    // because the picked item is gone after this line.
    delete m_names.takeItem(k);
    delete m_paths.takeItem(k);
    m_names.clearSelection();
}

void JingleList::clear()
{
    m_names.clear();
    m_paths.clear();
}

QStringList JingleList::paths() const
{
    QStringList out;
    out.reserve(m_paths.count());
    for (int k = 0; k < m_paths.count(); ++k)
        out.append(m_paths.item(k)->text());
    return out;
}

void JingleList::setPaths(const QStringList& paths)
{
    clear();
    QList<PlaylistEntry> entries;
    entries.reserve(paths.size());
    for (const QString& p : paths)
        entries.append({friendly(p), p});
    append(entries);
}
