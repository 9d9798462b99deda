/*
 * Watches the events of the list's viewport and takes over drags that bring local files from
 * elsewhere. Enter and move events are only accepted; the drop turns the URLs into entries and
 * hands them to the append function. Events it does not take return false and reach the list as
 * usual.
 */
#include "desktop/PlaylistDrop.h"

#include "desktop/DroppedFiles.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>

#include <algorithm>

PlaylistDrop::PlaylistDrop(QListWidget& list, Append append, QObject* parent)
    : QObject(parent), m_list(list), m_viewport(list.viewport()), m_append(std::move(append))
{
    m_list.setAcceptDrops(true);
    m_viewport->setAcceptDrops(true);
    m_viewport->installEventFilter(this);
}

bool PlaylistDrop::eventFilter(QObject* watched, QEvent* event)
{
    // Compares with the stored viewport, without asking the list for it.
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The enter event derives from the move event, so one cast serves both.
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        if (!offersLocalFiles(drag))
            return false;
        // Copy, never move: the file manager must not take the files away.
        drag.setDropAction(Qt::CopyAction);
        drag.accept();
        return true;
    }
    case QEvent::Drop: {
        auto& dropEvent = static_cast<QDropEvent&>(*event);
        if (!offersLocalFiles(dropEvent))
            return false;
        drop(dropEvent);
        return true;
    }
    default:
        return false;
    }
}

bool PlaylistDrop::offersLocalFiles(const QDropEvent& event) const
{
    if (event.source() == &m_list || event.source() == m_viewport)
        return false;
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file among the URLs is enough to accept the drag.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void PlaylistDrop::drop(QDropEvent& event)
{
    const QList<PlaylistEntry> entries = droppedEntries(event.mimeData()->urls());
    // The append function is not called with an empty list; when it takes nothing, the drop is
    // refused.
    if (!entries.isEmpty() && m_append(entries) > 0) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}
