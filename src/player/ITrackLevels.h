#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The leveling of tracks as the show asks for it: the gain of each track and jingle at its
// open, and the files that play soon.
class ITrackLevels
{
public:
    virtual ~ITrackLevels() = default;

    // The gain in dB that brings the file to target (LUFS); none while its loudness is not
    // known, in which case it is measured for next time.
    virtual std::optional<double> gainFor(const QString& path, double target) = 0;
    // Files that play soon: measured in the background while the show plays.
    virtual void measureAhead(const QStringList& paths) = 0;
};
