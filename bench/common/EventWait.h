#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Lets the event loop run until done() holds or the time is up; false on time-out. It looks
// every pollMs: processEvents() with a time limit would spin, a loop of its own sleeps.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.hasExpired(timeoutMs))
            return false;
        QEventLoop loop;
        QTimer::singleShot(pollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
