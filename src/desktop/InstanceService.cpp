/*
 * Keeps one player per session over D-Bus, serving both ends of the hand-over. The first process
 * claims the name and receives Open calls; a later one calls handOver and blocks until the reply
 * comes or time runs out. Open does not reply at once: it queues the handler and passes it an
 * Answer that sends the reply, where an error named NotAdded carries the reason back.
 */
#include "desktop/InstanceService.h"

#include "desktop/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {

const QString serviceName = u"org.vandrel.Vandrel"_s;
const QString objectPath = u"/org/vandrel/Vandrel"_s;
const QString interfaceName = u"org.vandrel.Vandrel"_s;
const QString notAddedError = u"org.vandrel.Vandrel.Error.NotAdded"_s;
// The first player answers as soon as it has walked the files; beyond this it is stopped or
// hung, and a second player beside it would only play over it once it goes on.
constexpr int handOverTimeout = 5000;

} // namespace

InstanceService::InstanceService(QObject* parent) : QObject(parent) {}

InstanceService::~InstanceService()
{
    // Empty unless a claim succeeded, so a process that lost the name unregisters nothing.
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
        // Without the name the object must not stay behind, and a later claim could not register
        // it again.
        connection.unregisterObject(objectPath);
        // A failed registration counts as Taken only if the bus confirms that the name has an
        // owner.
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

void InstanceService::setOpenHandler(std::function<void(const QStringList&, const Answer&)> open)
{
    m_open = std::move(open);
}

InstanceService::HandOver InstanceService::handOver(const QDBusConnection& bus,
                                                    const QStringList& locations)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, u"Open"_s);
    call << locations;
    const QDBusMessage reply = bus.call(call, QDBus::Block, handOverTimeout);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {HandOver::Outcome::Opened, {}};
    if (reply.errorName() == notAddedError)
        return {HandOver::Outcome::NotAdded, reply.errorMessage()};
    if (reply.errorName() == u"org.freedesktop.DBus.Error.NoReply"_s ||
        reply.errorName() == u"org.freedesktop.DBus.Error.Timeout"_s)
        return {HandOver::Outcome::NoAnswer,
                u"Vandrel is running but did not answer within %1 seconds (it may be stopped or "
                "busy); no second player was started."_s.arg(handOverTimeout / 1000)};
    // Any other error, such as a name without an owner, lets the caller run on its own.
    return {HandOver::Outcome::Gone, reply.errorMessage()};
}

void InstanceService::Open(const QStringList& locations)
{
    Answer answer = [](const QString&) {};
    if (calledFromDBus()) {
        // Stops Qt from replying when this slot returns. The message and connection are copied
        // into the answer because QDBusContext offers them only during the call.
        setDelayedReply(true);
        answer = [call = message(), bus = connection()](const QString& notAdded) {
            bus.send(notAdded.isEmpty() ? call.createReply()
                                        : call.createErrorReply(notAddedError, notAdded));
        };
    }
    // Queued so that the handler runs from the event loop, after this slot has returned. With no
    // handler set, the empty answer still releases the waiting caller.
    QMetaObject::invokeMethod(
        this,
        [this, locations, answer] {
            if (m_open)
                m_open(locations, answer);
            else
                answer({});
        },
        Qt::QueuedConnection);
}
