#pragma once

#include "loudness/LoudnessCache.h"
#include "loudness/TrackLoudness.h"
#include "loudness/TrackScan.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The loudness of the show's files: from their tags first, then from the cache of earlier
// measurements; a file known by neither is measured in the background, one scan at a time,
// and known from then on. A file counts as fully known once measured, or when its tags give
// its peak too; tags without a peak are completed by a scan.
class TrackLeveler : public QObject
{
    Q_OBJECT

public:
    // cacheFolder: where the measurements are kept (LoudnessCache::defaultFolder()).
    explicit TrackLeveler(const QString& cacheFolder, QObject* parent = nullptr);

    // The gain in dB that brings the file to target (LUFS), when its loudness is known; none
    // otherwise, and a file not known yet is measured next, before the files queued ahead.
    std::optional<double> gainFor(const QString& path, double target);
    // Queues the files not fully known yet for measuring, after those queued before.
    void measureAhead(const QStringList& paths);
    // What is known of the file now; nothing is measured for it.
    std::optional<TrackLoudness> known(const QString& path);

    // No scan running and none queued.
    bool idle() const { return !m_scan.running() && m_queue.isEmpty(); }

Q_SIGNALS:
    // A scan of the file has finished, measured or not.
    void measured(const QString& path);

private:
    struct Tagged
    {
        LoudnessCache::Stamp stamp;
        std::optional<TrackLoudness> level;
    };
    struct Knowledge
    {
        std::optional<TrackLoudness> tags;
        std::optional<TrackLoudness> measured;
        // Measured, or tagged with a peak.
        bool complete = false;
    };

    // Nothing for a file that cannot be read, a stream, or one that could not be measured.
    std::optional<Knowledge> look(const QString& path);
    std::optional<TrackLoudness> tagsOf(const QString& path, const LoudnessCache::Stamp& stamp);
    void enqueue(const QString& path, bool first);
    void next();
    void finished(const QString& path, const TrackScan::Result& result);

    LoudnessCache m_cache;
    TrackScan m_scan;
    QStringList m_queue;
    // The stamp the running scan's file had when it started.
    LoudnessCache::Stamp m_scanStamp;
    QString m_scanning;
    QHash<QString, Tagged> m_tags;
    // Files that no scan could measure, as they were then.
    QHash<QString, LoudnessCache::Stamp> m_unmeasurable;
};
