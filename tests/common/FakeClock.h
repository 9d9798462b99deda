#pragma once

#include "platform/IClock.h"

#include <map>
#include <utility>

// Simulated time: timers fire only when the test advances the clock.
class FakeClock : public IClock
{
public:
    double now() const override { return t; }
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

    double t = 1000.0;
    unsigned long seq = 0;
    std::multimap<std::pair<double, unsigned long>, std::function<void()>> timers;
};
