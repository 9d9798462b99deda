#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A desktop's notification server, as much of it as a player uses: it keeps what each Notify
// asked for and answers with ids counting from 41.
class FakeNotificationServer : public QDBusVirtualObject
{
public:
    struct Shown
    {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    // On bus, under the name every desktop's server takes; false when it is taken.
    bool serve(QDBusConnection& bus)
    {
        m_bus = &bus;
        return bus.registerVirtualObject(path(), this) && bus.registerService(name());
    }
    ~FakeNotificationServer() override
    {
        if (!m_bus)
            return;
        m_bus->unregisterService(name());
        m_bus->unregisterObject(path());
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QVariantList a = message.arguments();
        if (message.member() != QStringLiteral("Notify") || a.size() != 8)
            return false;
        shown.append({a[0].toString(), a[1].toUInt(), a[2].toString(), a[3].toString(),
                      a[4].toString(), a[5].toStringList(), PrivateBus::plain(a[6]).toMap(),
                      a[7].toInt()});
        connection.send(message.createReply(QVariant::fromValue(uint(40 + shown.size()))));
        return true;
    }

    static QString name() { return QStringLiteral("org.freedesktop.Notifications"); }
    static QString path() { return QStringLiteral("/org/freedesktop/Notifications"); }

    QList<Shown> shown;

private:
    QDBusConnection* m_bus = nullptr;
};
