#include "platform/PositionEstimate.h"

#include <cmath>

void PositionEstimate::reset()
{
    m_known = m_running = false;
}

bool PositionEstimate::due(double now) const
{
    return !m_running || std::floor(at(now)) > std::floor(m_position);
}

void PositionEstimate::answered(double position, double now)
{
    // A stream that did not move since the last answer is held up: ask every time until it runs.
    m_running = m_known && position > m_position;
    m_known = true;
    m_position = position;
    m_askedAt = now;
}

double PositionEstimate::at(double now) const
{
    return m_running ? m_position + (now - m_askedAt) : m_position;
}
