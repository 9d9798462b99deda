#pragma once

#include "player/AnnounceRules.h"

#include <QDateTime>

// What the rules of AnnounceRules count along a show: tracks since Play for every n-th, the
// last announcement's time for the time call, tracks and time since the last station ID.
class AnnounceCounters
{
public:
    // A sequence starts at `now` (monotonic seconds): every n-th counts from its first track
    // again. When no show ran before it, the station ID's tracks and minutes count from here.
    void sequenceStarted(double now, bool showStarts);

    // The next track that is not marked "not announced": whether the every-n-th rule announces
    // it. Counts it.
    bool countAnnounced(int every);

    // Whether a track announced at `wall` gets a time call: an hour has turned since the last
    // announcement, if there was one.
    bool timeCallDue(const QDateTime& wall) const;
    // A track was announced at `wall`.
    void announcedAt(const QDateTime& wall) { m_lastAnnounced = wall; }

    // A track has started, announced or not.
    void trackStarted() { ++m_tracksSinceId; }
    bool stationIdDue(AnnounceRules::StationEvery rule, double now) const;
    // The station ID was said or played at `now`.
    void stationIdGiven(double now);

private:
    int m_counted = 0;
    QDateTime m_lastAnnounced;
    int m_tracksSinceId = 0;
    double m_idSince = 0;
};
