#pragma once

#include <QDateTime>

#include <functional>

// Time of day and one-shot timers, injected so that tests run in simulated time.
class IClock
{
public:
    virtual ~IClock() = default;

    // Monotonic seconds; only differences are used, so midnight means nothing here.
    virtual double now() const = 0;
    // The wall clock, for what is said about the time of day; it may jump, so no wait uses it.
    virtual QDateTime wallTime() const = 0;
    // Runs fn once from the event loop after the given seconds.
    virtual void after(double seconds, std::function<void()> fn) = 0;
};
