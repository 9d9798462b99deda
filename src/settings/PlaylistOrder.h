#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QListWidget;
class QModelIndex;

// Rearranging the running order: entries are dragged within lstPL, or moved one place with
// Ctrl+Up / Ctrl+Down on the selection. Every move goes through the list's model, whose move
// signal carries the path along in the hidden playlist and lets the current index follow the
// entry it names, so the show goes on after that entry in the new order. Nothing here starts,
// stops or skips a track.
class PlaylistOrder : public QObject
{
    Q_OBJECT

public:
    using IndexGet = std::function<int()>;
    using IndexSet = std::function<void(int)>;

    // Installs itself on the list; both lists must outlive it.
    PlaylistOrder(QListWidget& names, QStringList& paths, IndexGet current, IndexSet setCurrent,
                  QObject* parent = nullptr);

    // Moves entry `from` to position `to`, as the user's drag or keys would; false when either
    // lies outside the list or they are equal.
    bool move(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moved(const QModelIndex& parent, int first, int last, const QModelIndex& destination,
               int row);

    QListWidget& m_names;
    QStringList& m_paths;
    IndexGet m_current;
    IndexSet m_setCurrent;
};
