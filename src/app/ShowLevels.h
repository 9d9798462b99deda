#pragma once

#include "loudness/TrackLeveler.h"
#include "player/ITrackLevels.h"

// The leveler as the show and the playlist's tooltips ask for it.
class ShowLevels : public ITrackLevels
{
public:
    explicit ShowLevels(const QString& cacheFolder) : m_leveler(cacheFolder) {}

    TrackLeveler& leveler() { return m_leveler; }

    // The tooltip of the file's entry: its loudness and gain at target, when known; "" else.
    QString toolTip(const QString& file, double target);

    // ITrackLevels
    std::optional<double> gainFor(const QString& path, double target) override
    {
        return m_leveler.gainFor(path, target);
    }
    void measureAhead(const QStringList& paths) override { m_leveler.measureAhead(paths); }

private:
    TrackLeveler m_leveler;
};
