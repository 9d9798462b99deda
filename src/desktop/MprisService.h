#pragma once

#include "desktop/IPlaybackControl.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

// The player on the session bus as an MPRIS2 media player, so media keys and the desktop's
// player widgets reach the same commands as the buttons.
//
// The service object is exported at /org/mpris/MediaPlayer2 with its two adaptors. It keeps no
// timer: the composition root calls changed() whenever the player's state or track changes,
// and only a difference from what was last announced is signalled.
class MprisService : public QObject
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

    void changed();

    // Raise and Quit are offered to the desktop only when a handler is set.
    void setRaiseHandler(std::function<void()> raise);
    void setQuitHandler(std::function<void()> quit);

    IPlaybackControl& control() const { return m_control; }
    QString playbackStatus() const;
    QVariantMap metadata() const;
    bool canRaise() const { return static_cast<bool>(m_raise); }
    bool canQuit() const { return static_cast<bool>(m_quit); }
    void raise() const;
    void quit() const;

private:
    void announce(const QVariantMap& properties);

    IPlaybackControl& m_control;
    std::optional<QDBusConnection> m_bus;
    QString m_serviceName;
    int m_announcedState = IPlaybackControl::Stopped;
    IPlaybackControl::Track m_announcedTrack;
    std::function<void()> m_raise;
    std::function<void()> m_quit;
};
