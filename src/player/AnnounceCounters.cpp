/*
 * Keeps the running counts and times that the AnnounceRules functions judge, as those hold no
 * state themselves.
 */
#include "player/AnnounceCounters.h"

void AnnounceCounters::sequenceStarted(double now, bool showStarts)
{
    m_counted = 0;
    if (showStarts)
        stationIdGiven(now);
}

bool AnnounceCounters::countAnnounced(int every)
{
    // The count before this track is judged: with every at 3, counts 0, 3 and 6 are announced.
    return AnnounceRules::announced(m_counted++, every);
}

bool AnnounceCounters::timeCallDue(const QDateTime& wall) const
{
    return m_lastAnnounced.isValid() && AnnounceRules::hourTurned(m_lastAnnounced, wall);
}

bool AnnounceCounters::stationIdDue(AnnounceRules::StationEvery rule, double now) const
{
    return AnnounceRules::stationDue(rule, m_tracksSinceId, now - m_idSince);
}

void AnnounceCounters::stationIdGiven(double now)
{
    m_tracksSinceId = 0;
    m_idSince = now;
}
