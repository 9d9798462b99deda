#include "player/RunningOrder.h"

#include "player/ShowState.h"
#include "playlist/PlaylistModel.h"

namespace RunningOrder {

void follow(const PlaylistModel& playlist, ShowState& state, const QObject& context)
{
    // The views move one entry at a time; a block would move entry by entry.
    QObject::connect(
        &playlist, &QAbstractItemModel::rowsMoved, &context,
        [&state](const QModelIndex&, int first, int last, const QModelIndex&, int row) {
            // Moved down, each entry of the block in turn leaves `first` for
            // the place before `row`; moved up, they land from `row` on.
            for (int k = 0; k <= last - first; ++k) {
                if (row > first)
                    state.entryMoved(first, row - 1);
                else
                    state.entryMoved(first + k, row + k);
            }
        });
}

} // namespace RunningOrder
