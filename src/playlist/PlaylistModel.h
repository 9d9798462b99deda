#pragma once

#include "playlist/IPlaylist.h"
#include "playlist/IPlaylistFileTarget.h"
#include "playlist/PlaylistEntry.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QItemSelectionModel>
#include <QList>
#include <QStringList>

#include <limits>

// A list of entries in their running order: the playlist, or the jingles. Every view of it
// shows the same entries and shares its selection, so the show's "select entry k" is seen in
// each of them. Rows move within the list (a drag in a view, or move()), never between lists.
class PlaylistModel : public QAbstractListModel, public IPlaylist, public IPlaylistFileTarget
{
    Q_OBJECT

public:
    enum Role
    {
        // The entry text as written.
        PathRole = Qt::UserRole + 1,
        // True for an entry marked "not announced".
        NotAnnouncedRole
    };

    // limit: the most entries the list takes.
    explicit PlaylistModel(qsizetype limit = std::numeric_limits<qsizetype>::max(),
                           QObject* parent = nullptr);

    // The picture shown before an entry marked "not announced".
    void setNotAnnouncedIcon(const QIcon& icon) { m_notAnnouncedIcon = icon; }
    QItemSelectionModel& selection() { return m_selection; }

    // Appends in order; beyond the limit nothing more is appended and refused() says so.
    // Returns how many were appended. Every producer of entries goes through here.
    int appendEntries(const QList<PlaylistEntry>& entries);
    // The selected entry, if any; nothing is selected afterwards.
    void removeSelected();
    void clear();
    // The "not announced" mark of entry k.
    void setAnnounced(int k, bool on);
    // Moves entry `from` to position `to`; false when either lies outside the list or they
    // are equal.
    bool move(int from, int to);

    // The entry texts, in order; setPaths replaces the list with display names by friendly().
    QStringList paths() const;
    void setPaths(const QStringList& paths);

    // IPlaylist
    int count() const override;
    QString path(int k) const override;
    QString name(int k) const override;
    bool announced(int k) const override;
    void select(int k) override;
    int selected() const override;

    // IPlaylistFileTarget
    QList<PlaylistEntry> entries() const override { return m_entries; }
    void replaceEntries(const QList<PlaylistEntry>& entries) override;

    // QAbstractListModel
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

Q_SIGNALS:
    // Of `offered` entries, `notAdded` did not fit within the limit.
    void refused(qsizetype notAdded, qsizetype offered);

private:
    QList<PlaylistEntry> m_entries;
    qsizetype m_limit;
    QIcon m_notAnnouncedIcon;
    QItemSelectionModel m_selection;
};
