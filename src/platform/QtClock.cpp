#include "platform/QtClock.h"

#include <QTimer>

#include <cmath>

QtClock::QtClock()
{
    m_elapsed.start();
}

double QtClock::now() const
{
    return static_cast<double>(m_elapsed.nsecsElapsed()) / 1e9;
}

QDateTime QtClock::wallTime() const
{
    return QDateTime::currentDateTime();
}

void QtClock::after(double seconds, std::function<void()> fn)
{
    // Rounded up: every wait must last more than its duration.
    const int ms = std::max(0, static_cast<int>(std::ceil(seconds * 1000.0)));
    QTimer::singleShot(ms, Qt::PreciseTimer, std::move(fn));
}
