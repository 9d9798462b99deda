#include "desktop/InstanceService.h"

#include "desktop/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {

const QString serviceName = u"org.vandrel.Vandrel"_s;
const QString objectPath = u"/org/vandrel/Vandrel"_s;
const QString interfaceName = u"org.vandrel.Vandrel"_s;
// The first player answers at once; this only bounds a hung one.
constexpr int handOverTimeout = 10000;

} // namespace

InstanceService::InstanceService(QObject* parent) : QObject(parent) {}

InstanceService::~InstanceService()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(serviceName);
    m_bus->unregisterObject(objectPath);
}

InstanceService::Claim InstanceService::claim(const QDBusConnection& bus)
{
    if (m_bus)
        return Claim::Claimed;
    if (!bus.isConnected())
        return Claim::NoBus;
    QDBusConnection connection = bus;
    // The object is there before the name, so a start that sees the name can call it.
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return Claim::NoBus;
    if (!connection.registerService(serviceName)) {
        connection.unregisterObject(objectPath);
        return connection.interface() && connection.interface()->isServiceRegistered(serviceName)
                   ? Claim::Taken
                   : Claim::NoBus;
    }
    m_bus = connection;
    return Claim::Claimed;
}

InstanceService::Claim InstanceService::claimSessionBus()
{
    return sessionBusAvailable() ? claim(QDBusConnection::sessionBus()) : Claim::NoBus;
}

void InstanceService::setOpenHandler(std::function<void(const QStringList&)> open)
{
    m_open = std::move(open);
}

bool InstanceService::handOver(const QDBusConnection& bus, const QStringList& locations)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, u"Open"_s);
    call << locations;
    return bus.call(call, QDBus::Block, handOverTimeout).type() == QDBusMessage::ReplyMessage;
}

void InstanceService::Open(const QStringList& locations)
{
    QMetaObject::invokeMethod(
        this,
        [this, locations] {
            if (m_open)
                m_open(locations);
        },
        Qt::QueuedConnection);
}
