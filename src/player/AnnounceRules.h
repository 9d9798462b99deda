#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// When the show speaks besides the announcement, and what it says then: every n-th track, the
// time call at the turn of an hour, the station ID every so many tracks or minutes.
namespace AnnounceRules {

// The n of "announce every n-th track": the text's number, rounded and held to its field's
// range; a text that is no number is 1, every track.
int every(const QString& text);

// Whether the track counted as the k-th since Play (0: the first) of those that may be
// announced is announced: the first, then every n-th after it.
bool announced(int counted, int every);

// True when a full hour of local time has begun after `since` and by `now`.
bool hourTurned(const QDateTime& since, const QDateTime& now);

// How often the station ID comes: "n" tracks, or "nm" minutes; neither (0, 0) is never.
struct StationEvery
{
    int tracks = 0;
    int minutes = 0;
};
StationEvery stationEvery(const QString& text);

// Due once as many tracks have played, or as many minutes gone by, as the rule says.
bool stationDue(StationEvery rule, int tracksPlayed, double secondsGone);

// A station ID that names a file the playlist would take plays as a sound; any other is said.
bool isSoundFile(const QString& stationId);

// What is said before the announcement, and the announcement, as one phrase: each part a
// sentence of its own, so the voice pauses between them.
QString joined(const QStringList& before, const QString& phrase);

} // namespace AnnounceRules
