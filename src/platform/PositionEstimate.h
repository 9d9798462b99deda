#pragma once

// The position of a playing stream between two answers of its pipeline: once two answers have
// shown it running, it runs on with the clock, and the pipeline is asked again only when the
// estimate reaches another whole second, which is all the display shows of it.
class PositionEstimate
{
public:
    // After a start or a seek nothing is known.
    void reset();
    // True when the pipeline must be asked at now (seconds on a monotonic clock).
    bool due(double now) const;
    void answered(double position, double now);
    double at(double now) const;

private:
    bool m_known = false;
    bool m_running = false;
    double m_position = 0;
    double m_askedAt = 0;
};
