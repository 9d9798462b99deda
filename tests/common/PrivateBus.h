#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// A session bus of the test's own, made the process's session bus, with a client connection
// that calls the player as another program would.
class PrivateBus
{
public:
    PrivateBus() = default;
    ~PrivateBus()
    {
        m_client.reset();
        QDBusConnection::disconnectFromBus(clientName());
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished();
        }
    }

    // Empty on success, else what went wrong.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return QStringLiteral("dbus-daemon not found: install the Debian package dbus");
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--print-address=1"),
                                QStringLiteral("--nofork")});
        if (!m_daemon.waitForStarted() ||
            !QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10000))
            return QStringLiteral("dbus-daemon did not start");
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        m_client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, clientName()));
        return m_client->isConnected() ? QString() : m_client->lastError().message();
    }

    QString address() const { return m_address; }
    QDBusConnection& client() { return *m_client; }

    // Waits with the event loop running, as the player answers on this thread.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {},
                      int timeout = 10000)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_client->asyncCall(message);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, timeout))
            return QDBusMessage::createError(QStringLiteral("test.Timeout"), method);
        return pending.reply();
    }

    // One round trip, so that every signal sent before it has arrived.
    void sync()
    {
        call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QCoreApplication::processEvents();
    }

    // A D-Bus value as plain Qt values: nested dictionaries arrive as QDBusArgument.
    static QVariant plain(const QVariant& value)
    {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            return plain(value.value<QDBusVariant>().variant());
        QVariantMap map;
        if (value.metaType() == QMetaType::fromType<QVariantMap>())
            map = value.toMap();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>() &&
                 value.value<QDBusArgument>().currentType() == QDBusArgument::MapType)
            map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        else
            return value;
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }

private:
    static QString clientName() { return QStringLiteral("private-bus-client"); }

    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_client;
};
