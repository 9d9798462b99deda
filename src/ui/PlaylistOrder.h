#pragma once

#include <QObject>

class PlaylistModel;
class QAbstractItemView;

// Rearranging the running order in a view of the playlist: entries are dragged within it, or
// moved one place with Ctrl+Up / Ctrl+Down on the selection. Every move goes through the
// model, so each view and the show's current index follow it. Nothing here starts, stops or
// skips a track.
class PlaylistOrder : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the view; view and model must outlive it.
    PlaylistOrder(QAbstractItemView& view, PlaylistModel& model, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& m_view;
    PlaylistModel& m_model;
};
