/*
 * Keeps the path list and the current index in step with the shown list while entries are moved.
 * Drags and the Ctrl+arrow keys both end in a row move of the list's model, whose rowsMoved signal
 * runs moved() to repeat it on the paths and the index. move() therefore leaves the paths alone.
 */
#include "settings/PlaylistOrder.h"

#include "playlist/EntryMove.h"

#include <QKeyEvent>
#include <QListWidget>

PlaylistOrder::PlaylistOrder(QListWidget& names, QStringList& paths, IndexGet current,
                             IndexSet setCurrent, QObject* parent)
    : QObject(parent), m_names(names), m_paths(paths), m_current(std::move(current)),
      m_setCurrent(std::move(setCurrent))
{
    m_names.setDragEnabled(true);
    m_names.setDragDropMode(QAbstractItemView::InternalMove);
    m_names.setDefaultDropAction(Qt::MoveAction);
    m_names.installEventFilter(this);
    connect(m_names.model(), &QAbstractItemModel::rowsMoved, this, &PlaylistOrder::moved);
}

bool PlaylistOrder::move(int from, int to)
{
    const int n = m_names.count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    // The model's destination is the row the entry goes before, counted before the move.
    const bool done =
        m_names.model()->moveRow(QModelIndex(), from, QModelIndex(), to > from ? to + 1 : to);
    if (done)
        m_names.scrollToItem(m_names.item(to));
    return done;
}

bool PlaylistOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_names && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up;
        if ((up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::ControlModifier) {
            const QModelIndexList rows = m_names.selectionModel()->selectedIndexes();
            if (!rows.isEmpty()) {
                const int k = rows.first().row();
                move(k, up ? k - 1 : k + 1);
            }
            // The key is consumed even when nothing is selected or move() refuses, as at the top
            // where k - 1 is -1.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PlaylistOrder::moved(const QModelIndex&, int first, int last, const QModelIndex&, int row)
{
    // The list selects one entry at a time, so a drag moves one; a block moves entry by entry.
    const int count = last - first + 1;
    // row is counted before the move, so going down the block's own rows come off: entry 1 dropped
    // before row 4 ends at 3.
    const int to = row > first ? row - count : row;
    int index = m_current();
    for (int k = 0; k < count; ++k) {
        // Going down, each step brings the block's next entry to `first`, so from and dest stay
        // fixed: B and C of A B C D E dropped at row 5 move from 1 to 4 twice, giving A D E B C.
        // Going up, both advance.
        const int from = row > first ? first : first + k;
        const int dest = row > first ? to + count - 1 : to + k;
        if (from >= 0 && from < m_paths.size() && dest >= 0 && dest < m_paths.size())
            m_paths.move(from, dest);
        index = indexAfterMove(index, from, dest);
    }
    if (index != m_current())
        m_setCurrent(index);
}
