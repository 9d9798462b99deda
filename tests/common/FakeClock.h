#pragma once

#include "platform/IClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <map>
#include <utility>

// Simulated time: timers fire only when the test advances the clock.
class FakeClock : public IClock
{
public:
    double now() const override { return t; }
    // Runs with the simulated time from where setWallTime() put it.
    QDateTime wallTime() const override
    {
        return wallAtMark.addMSecs(std::llround((t - wallMark) * 1000.0));
    }
    void after(double seconds, std::function<void()> fn) override
    {
        timers.emplace(std::make_pair(t + seconds, seq++), std::move(fn));
    }

    // Runs every timer due up to now + seconds, in order, moving the time along with them.
    void advance(double seconds)
    {
        const double end = t + seconds;
        while (!timers.empty() && timers.begin()->first.first <= end) {
            auto node = timers.extract(timers.begin());
            t = node.key().first;
            node.mapped()();
        }
        t = end;
    }

    // Advances until pred() holds or limit seconds have passed; true when it held.
    template <typename Pred> bool advanceUntil(Pred pred, double limit, double step = 0.01)
    {
        for (double done = 0; done < limit; done += step) {
            if (pred())
                return true;
            advance(step);
        }
        return pred();
    }

    std::size_t pending() const { return timers.size(); }

    // The wall clock reads `at` now.
    void setWallTime(const QDateTime& at)
    {
        wallAtMark = at;
        wallMark = t;
    }

    double t = 1000.0;
    unsigned long seq = 0;
    double wallMark = 1000.0;
    QDateTime wallAtMark{QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc()};
    std::multimap<std::pair<double, unsigned long>, std::function<void()>> timers;
};
