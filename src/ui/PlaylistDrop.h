#pragma once

#include "playlist/PlaylistEntry.h"

#include <QList>
#include <QObject>

#include <functional>

class QDropEvent;
class QWidget;

// Lets files, folders and playlists dragged from a file manager be dropped on a window: the
// playlist list or the player window. The entries (DroppedFiles) go to one append function,
// the playlist's single way in; the drop counts as done only when that function took at least
// one. What was refused is told in one message once the drop is over, so the file manager is
// not kept waiting. Drags that start in the target itself are left to it.
class PlaylistDrop : public QObject
{
    Q_OBJECT

public:
    // Returns how many of the entries were appended.
    using Append = std::function<int(const QList<PlaylistEntry>&)>;
    using Warn = std::function<void(const QString& title, const QString& text)>;

    // Installs itself on the target (on its viewport for a scrolling list); it must not outlive
    // the target. The default warning is a message box over the target's window.
    PlaylistDrop(QWidget& target, Append append, QObject* parent = nullptr);

    void setWarning(Warn warn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool offersLocalFiles(const QDropEvent& event) const;
    void drop(QDropEvent& event);

    QWidget& m_target;
    // Kept apart: events still reach the filter while the list is being destroyed.
    QWidget* m_viewport;
    Append m_append;
    Warn m_warn;
};
