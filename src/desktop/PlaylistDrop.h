#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>
#include <QObject>

#include <functional>

class QDropEvent;
class QListWidget;
class QWidget;

// Lets files and folders dragged from a file manager be dropped on the playlist list. The
// entries go to one append function, the playlist's single way in; the drop counts as done
// only when that function took at least one. Drags that start in the list itself are left to
// the list.
class PlaylistDrop : public QObject
{
    Q_OBJECT

public:
    // Returns how many of the entries were appended.
    using Append = std::function<int(const QList<PlaylistEntry>&)>;

    // Installs itself on the list's viewport; it must not outlive the list.
    PlaylistDrop(QListWidget& list, Append append, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool offersLocalFiles(const QDropEvent& event) const;
    void drop(QDropEvent& event);

    QListWidget& m_list;
    // Kept apart: events still reach the filter while the list is being destroyed.
    QWidget* m_viewport;
    Append m_append;
};
