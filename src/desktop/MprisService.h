#pragma once

#include "desktop/EntryIds.h"
#include "desktop/IPlaybackControl.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

class MprisPlayerAdaptor;
class QAbstractItemModel;
class TrackArt;

// The player on the session bus as an MPRIS2 media player, so media keys and the desktop's
// player widgets reach the same commands as the buttons.
//
// The service object is exported at /org/mpris/MediaPlayer2 with its two adaptors. Every call
// is answered at once; what it asks for runs afterwards on the event loop, so a message box
// that the command opens never keeps a caller waiting. It keeps no timer: the composition root
// calls changed() whenever the player's state, track, volume or playlist changes, and only a
// difference from what was last announced is signalled.
class MprisService : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    explicit MprisService(IPlaybackControl& control, QObject* parent = nullptr);
    ~MprisService() override;

    // False, and nothing else happens, when the bus is not connected or the object cannot be
    // exported there. A second running player takes the name with an ".instance<pid>" suffix.
    bool registerOn(const QDBusConnection& bus);
    // False without a session bus; none is started.
    bool registerOnSessionBus();
    // The bus name taken; empty while not registered.
    QString serviceName() const { return m_serviceName; }

    // The list the tracks' indexes count in: a track keeps its mpris:trackid while entries are
    // inserted or removed around it. Without one, the id is the index.
    void followEntries(const QAbstractItemModel& entries);
    // Where the track number and the cover come from; none: they are left out.
    void setTrackArt(TrackArt* art);

    void changed();
    // Tells the desktop that the position jumped (the position bar, a seek from the bus).
    void seeked();

    // Raise and Quit are offered to the desktop only when a handler is set.
    void setRaiseHandler(std::function<void()> raise);
    void setQuitHandler(std::function<void()> quit);

    IPlaybackControl& control() const { return m_control; }
    QString playbackStatus() const;
    QVariantMap metadata() const;
    bool canPlay() const;
    bool canPause() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canSeek() const;
    double volume() const;
    void setVolume(double volume);
    bool canRaise() const { return static_cast<bool>(m_raise); }
    bool canQuit() const { return static_cast<bool>(m_quit); }

    // The commands of the bus, each run after its call has been answered.
    void later(std::function<void()> command);
    void raise() const;
    void quit() const;
    void seek(qint64 offset);
    void setPosition(const QString& trackId, qint64 position);
    // False (and an error for the caller) for an address the player cannot open.
    bool openUri(const QString& uri);

private:
    QVariantMap playerProperties() const;
    QString trackIdOf(const IPlaybackControl::Track& track) const;
    QVariantMap metadataOf(const IPlaybackControl::Track& track) const;
    void announce(const QVariantMap& properties);

    IPlaybackControl& m_control;
    MprisPlayerAdaptor* m_player;
    std::optional<QDBusConnection> m_bus;
    QString m_serviceName;
    QVariantMap m_announced;
    QVariantMap m_announcedMetadata;
    // Asked from the const getters of the bus; what they change is only what they remember.
    mutable std::optional<EntryIds> m_ids;
    TrackArt* m_art = nullptr;
    std::function<void()> m_raise;
    std::function<void()> m_quit;
};
