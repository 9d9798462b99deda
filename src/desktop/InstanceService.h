#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// One player per session: the first one takes the bus name org.vandrel.Vandrel, and a later
// start hands its files to it instead of opening a window of its own.
class InstanceService : public QObject, protected QDBusContext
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

    // What a later start's hand-over came to.
    struct HandOver
    {
        enum class Outcome
        {
            // The player took the files (or only raised its window).
            Opened,
            // It added none of them; message tells why.
            NotAdded,
            // It holds the name but did not answer in time: it may be stopped or hung.
            NoAnswer,
            // It went away meanwhile: this start may run on its own.
            Gone
        };
        Outcome outcome = Outcome::Gone;
        QString message;
    };
    // Told by the open handler, once, why none of the locations was added; empty when some
    // were (or none was given).
    using Answer = std::function<void(const QString& notAdded)>;

    explicit InstanceService(QObject* parent = nullptr);
    ~InstanceService() override;

    Claim claim(const QDBusConnection& bus);
    // As claim, on the session bus when there is one; none is started.
    Claim claimSessionBus();

    // Receives the locations of every later start on the event loop, and answers that start
    // through the Answer as soon as it knows whether anything was added, before what it opened
    // starts playing.
    void setOpenHandler(std::function<void(const QStringList&, const Answer&)> open);

    // From a later start: hands the absolute paths and URLs (none: only raise the window) to
    // the player holding the name, waiting for its answer at most 5 s.
    static HandOver handOver(const QDBusConnection& bus, const QStringList& locations);

public Q_SLOTS:
    Q_SCRIPTABLE void Open(const QStringList& locations);

private:
    std::optional<QDBusConnection> m_bus;
    std::function<void(const QStringList&, const Answer&)> m_open;
};
