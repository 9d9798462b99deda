/*
 * Counts down by a chain of timers: wait() fixes the moment and ticks at once, then each tick
 * shows what is left and asks the clock for the next, until the time has come and the start
 * callback runs.
 */
#include "player/StartWaiter.h"

#include "platform/IClock.h"
#include "player/StartAt.h"

#include <algorithm>

namespace {

// Ticks fall on the countdown's whole seconds; a timer that fires a little early ticks again.
double untilNextTick(qint64 msecsLeft)
{
    // With 2300 ms left the next tick comes in 0.3 s, at 2000. The floor of 10 ms keeps the last
    // few from causing a burst of ticks.
    const qint64 intoSecond = msecsLeft % 1000;
    return static_cast<double>(std::max<qint64>(intoSecond == 0 ? 1000 : intoSecond, 10)) / 1000.0;
}

} // namespace

StartWaiter::StartWaiter(IClock& clock, std::function<void(const QString&)> show,
                         std::function<void()> start)
    : m_clock(clock), m_show(std::move(show)), m_start(std::move(start))
{}

void StartWaiter::wait(QTime at)
{
    ++m_wait;
    m_startsAt = StartAt::next(m_clock.wallTime(), at);
    tick();
}

void StartWaiter::cancel()
{
    ++m_wait;
    m_startsAt = {};
}

void StartWaiter::tick()
{
    const qint64 left = m_clock.wallTime().msecsTo(m_startsAt);
    if (left <= 0) {
        // Cleared before the callback, so that waiting() is already false inside it and a wait()
        // made there is kept.
        m_startsAt = {};
        m_start();
        return;
    }
    m_show(StartAt::countdown(left));
    m_clock.after(untilNextTick(left), [this, alive = std::weak_ptr<int>(m_alive), wait = m_wait] {
        // The order matters: once the object is gone, m_wait may not be read.
        if (!alive.expired() && wait == m_wait)
            tick();
    });
}
