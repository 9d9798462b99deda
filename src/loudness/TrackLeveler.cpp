/*
 * Answers which gain a file needs from its tags and earlier measurements, and works through a
 * queue of scans for files not fully known. look() gathers the knowledge, enqueue() sets the
 * order, next() starts a scan, and finished() files its result and calls next() again. What is
 * remembered of a file is tied to its stamp, so a changed file is looked at afresh. The queue and
 * the maps have no lock.
 */
#include "loudness/TrackLeveler.h"

#include "locations/EntryLocation.h"
#include "loudness/LevelGain.h"
#include "loudness/ReplayGainTags.h"

TrackLeveler::TrackLeveler(const QString& cacheFolder, QObject* parent)
    : QObject(parent), m_cache(cacheFolder)
{
    connect(&m_scan, &TrackScan::finished, this, &TrackLeveler::finished);
}

std::optional<double> TrackLeveler::gainFor(const QString& path, double target)
{
    const std::optional<Knowledge> what = look(path);
    if (!what)
        return std::nullopt;
    // Also done when the tags already give a gain: the answer below serves for now, and the scan
    // adds the missing peak for later calls.
    if (!what->complete)
        enqueue(path, true);
    const std::optional<TrackLoudness> level = what->tags ? what->tags : what->measured;
    if (!level || !level->loudness)
        return std::nullopt;
    return LevelGain::gain(*level->loudness, target, level->peak);
}

void TrackLeveler::measureAhead(const QStringList& paths)
{
    for (const QString& path : paths) {
        const std::optional<Knowledge> what = look(path);
        if (what && !what->complete)
            enqueue(path, false);
    }
}

std::optional<TrackLoudness> TrackLeveler::known(const QString& path)
{
    const std::optional<Knowledge> what = look(path);
    if (!what)
        return std::nullopt;
    return what->tags ? what->tags : what->measured;
}

std::optional<TrackLeveler::Knowledge> TrackLeveler::look(const QString& path)
{
    if (EntryLocation::isStream(path))
        return std::nullopt;
    const std::optional<LoudnessCache::Stamp> stamp = LoudnessCache::stamp(path);
    if (!stamp)
        return std::nullopt;
    // A failed scan counts only for the stamp it was made at, so a file changed since is tried
    // again.
    if (const auto failed = m_unmeasurable.constFind(path);
        failed != m_unmeasurable.cend() && *failed == *stamp)
        return std::nullopt;
    Knowledge what{tagsOf(path, *stamp), m_cache.find(path, *stamp)};
    what.complete = what.measured || (what.tags && what.tags->peak);
    // The tags' loudness, completed by the measured peak.
    if (what.tags && !what.tags->peak && what.measured)
        what.tags->peak = what.measured->peak;
    return what;
}

std::optional<TrackLoudness> TrackLeveler::tagsOf(const QString& path,
                                                  const LoudnessCache::Stamp& stamp)
{
    auto it = m_tags.find(path);
    // A file without usable tags is remembered too, as an empty level, so it is not opened again
    // until its stamp changes.
    if (it == m_tags.end() || it->stamp != stamp)
        it = m_tags.insert(path, {stamp, ReplayGainTags::read(path)});
    return it->level;
}

void TrackLeveler::enqueue(const QString& path, bool first)
{
    if (path == m_scanning)
        return;
    const qsizetype at = m_queue.indexOf(path);
    if (at >= 0 && !first)
        return;
    // A file asked for first moves up: b in the queue a, b makes it b, a. One asked for ahead
    // keeps its place.
    if (at >= 0)
        m_queue.removeAt(at);
    if (first)
        m_queue.prepend(path);
    else
        m_queue.append(path);
    next();
}

void TrackLeveler::next()
{
    // Files that are gone or were measured since they were queued are skipped. The loop ends once
    // start() has made running() true.
    while (!m_scan.running() && !m_queue.isEmpty()) {
        const QString path = m_queue.takeFirst();
        const std::optional<LoudnessCache::Stamp> stamp = LoudnessCache::stamp(path);
        if (!stamp || m_cache.find(path, *stamp))
            continue;
        m_scanning = path;
        // Taken before the scan, so that a file changed while it is read does not pass its old
        // measurement off as current.
        m_scanStamp = *stamp;
        m_scan.start(path);
    }
}

void TrackLeveler::finished(const QString& path, const TrackScan::Result& result)
{
    m_scanning.clear();
    // Filed before measured() is emitted, so a slot that asks for the gain finds the result. A
    // stopped scan leaves no trace and the file may be queued again.
    if (result.outcome == TrackScan::Outcome::Measured)
        m_cache.store(path, m_scanStamp, result.level);
    else if (result.outcome != TrackScan::Outcome::Stopped)
        m_unmeasurable.insert(path, m_scanStamp);
    Q_EMIT measured(path);
    next();
}
