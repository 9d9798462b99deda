#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// One player per session: the first one takes the bus name org.vandrel.Vandrel, and a later
// start hands its files to it instead of opening a window of its own.
class InstanceService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vandrel.Vandrel")

public:
    enum class Claim
    {
        // This is the first player: calls from later starts arrive here.
        Claimed,
        // Another player holds the name.
        Taken,
        // No session bus: every start runs on its own.
        NoBus
    };

    explicit InstanceService(QObject* parent = nullptr);
    ~InstanceService() override;

    Claim claim(const QDBusConnection& bus);
    // As claim, on the session bus when there is one; none is started.
    Claim claimSessionBus();

    // Receives the locations of every later start, after its call has been answered.
    void setOpenHandler(std::function<void(const QStringList&)> open);

    // From a later start: hands the absolute paths and URLs (none: only raise the window) to
    // the player holding the name. False when it did not answer.
    static bool handOver(const QDBusConnection& bus, const QStringList& locations);

public Q_SLOTS:
    Q_SCRIPTABLE void Open(const QStringList& locations);

private:
    std::optional<QDBusConnection> m_bus;
    std::function<void(const QStringList&)> m_open;
};
