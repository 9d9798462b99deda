#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>

class IClock;

// Waits for a show's start at a time of day and counts down to it. Each tick, at least once a
// second, reads the wall clock afresh, so a suspend or a changed clock moves the start to
// nowhere else: it comes at the first tick on or after the set time.
class StartWaiter
{
public:
    // show: the countdown, at each tick; start: called once, when the time has come.
    StartWaiter(IClock& clock, std::function<void(const QString&)> show,
                std::function<void()> start);
    StartWaiter(const StartWaiter&) = delete;
    StartWaiter& operator=(const StartWaiter&) = delete;

    // Waits for at, today or tomorrow, in place of any earlier time.
    void wait(QTime at);
    void cancel();
    bool waiting() const { return m_startsAt.isValid(); }
    // The moment it waits for; invalid while it does not.
    QDateTime startsAt() const { return m_startsAt; }

private:
    void tick();

    IClock& m_clock;
    std::function<void(const QString&)> m_show;
    std::function<void()> m_start;
    QDateTime m_startsAt;
    // Each wait's ticks carry its number; a cancelled wait's ticks find it changed.
    unsigned m_wait = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
