/*
 * Sends a Notify call over D-Bus for each track and remembers the id the server answers with, so
 * that the next call can replace that notification. A constructor sets m_bus only for a connected
 * bus; without it show does nothing.
 */
#include "desktop/TrackNotification.h"

#include "desktop/SessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::StringLiterals;

TrackNotification::TrackNotification(QObject* parent) : QObject(parent)
{
    // The check comes first because sessionBus() itself would try to connect.
    if (sessionBusAvailable() && QDBusConnection::sessionBus().isConnected())
        m_bus = QDBusConnection::sessionBus();
}

TrackNotification::TrackNotification(const QDBusConnection& bus, QObject* parent) : QObject(parent)
{
    if (bus.isConnected())
        m_bus = bus;
}

void TrackNotification::show(const QString& artist, const QString& title, const QUrl& cover)
{
    if (!m_bus)
        return;
    QVariantMap hints{{u"desktop-entry"_s, u"vandrel"_s}, {u"category"_s, u"x-vandrel.track"_s}};
    if (cover.isValid())
        hints.insert(u"image-path"_s, cover.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, u"Notify"_s);
    // The body may be read as markup.
    call << u"Vandrel"_s << m_shown << u"vandrel"_s << title << artist.toHtmlEscaped()
         << QStringList() << hints << -1;
    // As a child of this object the watcher goes with it, so the handler cannot run on a destroyed
    // notification.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        // An error reply leaves the last known id in place.
        if (reply.isValid())
            m_shown = reply.value();
        w->deleteLater();
    });
}
