/*
 * Switches on the view's own dragging for moves within it and filters its key presses to move the
 * selected entry by one place through the model.
 */
#include "ui/PlaylistOrder.h"

#include "playlist/PlaylistModel.h"

#include <QAbstractItemView>
#include <QKeyEvent>

PlaylistOrder::PlaylistOrder(QAbstractItemView& view, PlaylistModel& model, QObject* parent)
    : QObject(parent), m_view(view), m_model(model)
{
    m_view.setDragEnabled(true);
    m_view.setDragDropMode(QAbstractItemView::InternalMove);
    m_view.setDefaultDropAction(Qt::MoveAction);
    m_view.installEventFilter(this);
}

bool PlaylistOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up;
        if ((up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::ControlModifier) {
            const int k = m_model.selected();
            const int to = up ? k - 1 : k + 1;
            // On the first entry Up asks for place -1; the view scrolls only if the model reports
            // a move.
            if (k >= 0 && m_model.move(k, to))
                m_view.scrollTo(m_model.index(to));
            // Taken even when nothing moved, so the view does not change the selection instead.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
