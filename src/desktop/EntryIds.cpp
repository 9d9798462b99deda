/*
 * Hands out entry ids lazily, tying each to a persistent index that the model moves along with its
 * row.
 */
#include "desktop/EntryIds.h"

#include <QAbstractItemModel>

#include <algorithm>

EntryIds::EntryIds(const QAbstractItemModel& model) : m_model(model) {}

qint64 EntryIds::id(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return -1;
    m_known.removeIf([](const auto& known) { return !known.first.isValid(); });
    for (const auto& [index, id] : std::as_const(m_known)) {
        if (index.row() == row)
            return id;
    }
    const bool taken = std::any_of(m_known.cbegin(), m_known.cend(),
                                   [row](const auto& known) { return known.second == row; });
    // With ids 0, 1, 2 given and a row inserted at the top, row 0 is taken, so the newcomer gets
    // max(3, 4) = 4.
    const qint64 id = taken ? std::max<qint64>(m_highest + 1, m_model.rowCount()) : row;
    m_highest = std::max(m_highest, id);
    m_known.append({QPersistentModelIndex(m_model.index(row, 0)), id});
    return id;
}
