#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The desktop's notification of a track that starts (org.freedesktop.Notifications): its title
// over its artist, with its cover. Each one takes the place of the one before, so a show leaves
// one notification, not a pile of them. Nothing waits for the server, and without one nothing
// is shown.
class TrackNotification : public QObject
{
    Q_OBJECT

public:
    // On the session bus when there is one; none is started.
    explicit TrackNotification(QObject* parent = nullptr);
    explicit TrackNotification(const QDBusConnection& bus, QObject* parent = nullptr);

    // cover: a local file; empty for none.
    void show(const QString& artist, const QString& title, const QUrl& cover);

private:
    std::optional<QDBusConnection> m_bus;
    // The server's id of the last notification, to be replaced by the next.
    uint m_shown = 0;
};
