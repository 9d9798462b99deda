/*
 * Watches the drag events of the target, takes those that offer local files and leaves the rest to
 * the target's own handling. A drop passes the same test as the moves before it, then its URLs
 * become playlist entries for the append function.
 */
#include "ui/PlaylistDrop.h"

#include "desktop/DroppedFiles.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// A scroll area receives drag events on its viewport, so the filter has to sit there.
QWidget* dropArea(QWidget& target)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&target))
        return area->viewport();
    return &target;
}

} // namespace

PlaylistDrop::PlaylistDrop(QWidget& target, Append append, QObject* parent)
    : QObject(parent), m_target(target), m_viewport(dropArea(target)), m_append(std::move(append))
{
    // Held weakly: if the window is gone, the message box opens without a parent.
    QPointer<QWidget> window = target.window();
    m_warn = [window](const QString& title, const QString& text) {
        QMessageBox::warning(window, title, text);
    };
    m_target.setAcceptDrops(true);
    m_viewport->setAcceptDrops(true);
    m_viewport->installEventFilter(this);
}

void PlaylistDrop::setWarning(Warn warn)
{
    m_warn = std::move(warn);
}

bool PlaylistDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        if (!offersLocalFiles(drag))
            return false;
        // Copy, never move: the file manager must not take the files away.
        drag.setDropAction(Qt::CopyAction);
        // Without an accepted move Qt delivers no drop; returning true keeps the target from
        // judging the event again.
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
    if (event.source() == &m_target || event.source() == m_viewport)
        return false;
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file is enough; other URLs in a mixed drag reach droppedFiles as well.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void PlaylistDrop::drop(QDropEvent& event)
{
    const AddedFiles::Result dropped = droppedFiles(event.mimeData()->urls());
    // With three files of which two are refused, one appended entry still makes the drop count.
    if (!dropped.entries.isEmpty() && m_append(dropped.entries) > 0) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
    if (!dropped.refused.isEmpty()) {
        // Runs from the event loop after the drop handler has returned; with this as context, it
        // is cancelled if the object is destroyed first.
        QTimer::singleShot(0, this, [this, refused = dropped.refused] {
            m_warn(AddedFiles::refusalTitle(), AddedFiles::refusalText(refused));
        });
    }
}
