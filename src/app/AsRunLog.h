#pragma once

#include "player/IAirLog.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class IClock;

// The as-run log: each item that aired is one line of the day file of its start, written and
// flushed as it ends, so that a crash loses only the item on air. Items start only while the
// log is on.
class AsRunLog : public IAirLog
{
public:
    // failed is told once of a file that cannot be written, and again only after a line has
    // been written since.
    AsRunLog(IClock& clock, QString folder, std::function<bool()> on,
             std::function<void(const QString& message)> failed);

    QString folder() const { return m_folder; }

    void itemStarted(Air::Slot slot, const Air::Item& item) override;
    void itemEnded(Air::Slot slot, Air::End endedBy) override;
    void showPaused(bool paused) override;

private:
    struct OnAir
    {
        Air::Item item;
        QDateTime wall;
        double start = 0;
        // Seconds of pauses that have ended.
        double paused = 0;
    };
    bool append(const QString& file, const QString& line);

    IClock& m_clock;
    QString m_folder;
    std::function<bool()> m_on;
    std::function<void(const QString&)> m_failed;
    std::map<Air::Slot, OnAir> m_onAir;
    bool m_failing = false;
    std::optional<double> m_pausedSince;
};
