/*
 * Tells seconds since construction and wall time, and runs delayed calls through Qt.
 */
#pragma once

#include "platform/IClock.h"

#include <QElapsedTimer>

class QtClock : public IClock
{
public:
    QtClock();
    double now() const override;
    QDateTime wallTime() const override;
    /* Rounds up to whole milliseconds, so 0.0015 s becomes 2 ms; negative waits become 0. */
    void after(double seconds, std::function<void()> fn) override;

private:
    QElapsedTimer m_elapsed;
};
