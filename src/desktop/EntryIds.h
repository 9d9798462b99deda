#pragma once

#include <QList>
#include <QPersistentModelIndex>

#include <utility>

class QAbstractItemModel;

// Ids for the entries of a list that stay with an entry while entries are inserted, removed
// or moved around it. An entry is given its row as id when first asked for, unless an entry
// still in the list holds that number, so a list that is not edited keeps ids by position.
class EntryIds
{
public:
    explicit EntryIds(const QAbstractItemModel& model);

    // -1 for a row that is not in the list.
    qint64 id(int row);

private:
    const QAbstractItemModel& m_model;
    QList<std::pair<QPersistentModelIndex, qint64>> m_known;
    qint64 m_highest = -1;
};
