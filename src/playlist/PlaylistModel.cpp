/*
 * Keeps the playlist's entries up to a fixed limit, shows them to Qt views as flat rows and holds
 * the one selection they can share. Changes to the rows happen between the matching begin and end
 * calls, which keep views and selection in step with m_entries. Replacing the list goes through
 * clear() and appendEntries(), so the limit holds there too. move() translates its target position
 * and leaves the work to moveRows().
 */
#include "playlist/PlaylistModel.h"

#include "playlist/PlaylistRules.h"

#include <algorithm>

PlaylistModel::PlaylistModel(qsizetype limit, QObject* parent)
    : QAbstractListModel(parent), m_limit(limit), m_selection(this)
{}

int PlaylistModel::appendEntries(const QList<PlaylistEntry>& entries)
{
    // With a limit of 100 and 98 entries, adding 5 takes 2 as rows 98 and 99 and emits refused(3,
    // 5).
    const qsizetype room = std::max<qsizetype>(0, m_limit - m_entries.size());
    const qsizetype taken = std::min(room, entries.size());
    if (taken > 0) {
        const int first = count();
        // The last row is inclusive, hence the -1, and an empty range is not allowed, hence the
        // test of taken.
        beginInsertRows({}, first, first + static_cast<int>(taken) - 1);
        m_entries.append(entries.mid(0, taken));
        endInsertRows();
    }
    if (taken < entries.size())
        Q_EMIT refused(entries.size() - taken, entries.size());
    return static_cast<int>(taken);
}

void PlaylistModel::removeSelected()
{
    const int k = selected();
    if (k < 0)
        return;
    beginRemoveRows({}, k, k);
    m_entries.removeAt(k);
    endRemoveRows();
    // Leaves nothing selected, so a second call does not remove the neighbour as well.
    m_selection.clearSelection();
}

void PlaylistModel::clear()
{
    // The reset also makes the selection model drop its selection, whose rows no longer exist.
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void PlaylistModel::setAnnounced(int k, bool on)
{
    // An unchanged flag returns here too, so views are not told to repaint for nothing.
    if (k < 0 || k >= count() || m_entries[k].noAnnounce == !on)
        return;
    m_entries[k].noAnnounce = !on;
    // Both roles are named because the icon is derived from the same flag.
    Q_EMIT dataChanged(index(k), index(k), {Qt::DecorationRole, NotAnnouncedRole});
}

bool PlaylistModel::move(int from, int to)
{
    const int n = count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    // The model's destination is the row the entry goes before, counted before the move.
    return moveRows({}, from, 1, {}, to > from ? to + 1 : to);
}

QStringList PlaylistModel::paths() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const PlaylistEntry& e : m_entries)
        out.append(e.path);
    return out;
}

void PlaylistModel::setPaths(const QStringList& paths)
{
    QList<PlaylistEntry> entries;
    entries.reserve(paths.size());
    // Only paths come in, so names are derived from them and the new entries have no "not
    // announced" mark.
    for (const QString& p : paths)
        entries.append({friendly(p), p});
    replaceEntries(entries);
}

int PlaylistModel::count() const
{
    return static_cast<int>(m_entries.size());
}

QString PlaylistModel::path(int k) const
{
    return k >= 0 && k < count() ? m_entries[k].path : QString();
}

QString PlaylistModel::name(int k) const
{
    return k >= 0 && k < count() ? m_entries[k].name : QString();
}

bool PlaylistModel::announced(int k) const
{
    return k < 0 || k >= count() || !m_entries[k].noAnnounce;
}

void PlaylistModel::select(int k)
{
    if (k < 0 || k >= count())
        return;
    // ClearAndSelect replaces the earlier selection, which keeps it to a single entry.
    m_selection.setCurrentIndex(index(k), QItemSelectionModel::ClearAndSelect);
}

int PlaylistModel::selected() const
{
    // Asks for the selection, not the current index, which can remain set after clearSelection().
    const QModelIndexList rows = m_selection.selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PlaylistModel::replaceEntries(const QList<PlaylistEntry>& entries)
{
    clear();
    appendEntries(entries);
}

int PlaylistModel::rowCount(const QModelIndex& parent) const
{
    // An entry has no children; answering count() for a valid parent would make the list look like
    // a tree.
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const
{
    // Turns away an index from another model or a row outside the list before it is used on
    // m_entries.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlaylistEntry& e = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::DecorationRole:
        return e.noAnnounce ? QVariant(m_notAnnouncedIcon) : QVariant();
    case PathRole:
        return e.path;
    case NotAnnouncedRole:
        return e.noAnnounce;
    default:
        return {};
    }
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const
{
    // Between entries is where a dragged entry may land; onto one it may not.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

Qt::DropActions PlaylistModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool PlaylistModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int n,
                             const QModelIndex& destinationParent, int destinationChild)
{
    // A destination from sourceRow to sourceRow + n would leave the block where it is, and
    // beginMoveRows() does not accept it.
    if (sourceParent.isValid() || destinationParent.isValid() || n <= 0 || sourceRow < 0 ||
        sourceRow + n > count() || destinationChild < 0 || destinationChild > count() ||
        (destinationChild >= sourceRow && destinationChild <= sourceRow + n))
        return false;
    if (!beginMoveRows({}, sourceRow, sourceRow + n - 1, {}, destinationChild))
        return false;
    // The destination is counted before the block is taken out. Moving row 0 of A B C D to
    // position 2 arrives as destination 3, and 3 - 1 = 2 gives B C A D. A move upwards needs no
    // correction.
    const int to = destinationChild > sourceRow ? destinationChild - n : destinationChild;
    // Copied before the removal, since the entries are put back from this list in their old order.
    const QList<PlaylistEntry> block = m_entries.mid(sourceRow, n);
    m_entries.remove(sourceRow, n);
    for (int k = 0; k < n; ++k)
        m_entries.insert(to + k, block[k]);
    endMoveRows();
    return true;
}
