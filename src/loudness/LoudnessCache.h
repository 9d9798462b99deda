#pragma once

#include "loudness/TrackLoudness.h"

#include <QHash>
#include <QString>

#include <optional>

// Measured loudness by file, kept in a file of its own in the given folder across runs. An
// entry holds for the file only while its size and modification time are those it was
// measured at. The file is a header line and one line per measurement, a later line for a
// path replacing an earlier one: a store appends a line instead of writing every entry again,
// and the file is written afresh only once it holds as many old lines as current ones. A line
// that cannot be read is left out; a file without the header is taken as empty and replaced
// by the next store. Nothing is read or written before the first use.
class LoudnessCache
{
public:
    // What a file is recognised by.
    struct Stamp
    {
        qint64 size = 0;
        qint64 modified = 0; // ms since the epoch

        bool operator==(const Stamp&) const = default;
    };

    explicit LoudnessCache(QString folder);

    // ~/.cache/Vandrel, or wherever the desktop keeps caches.
    static QString defaultFolder();
    // The stamp of the file as it is now; none when it is no readable file.
    static std::optional<Stamp> stamp(const QString& path);

    QString fileName() const;
    // The entry of the file at stamp; none when there is none or the file has changed.
    std::optional<TrackLoudness> find(const QString& path, const Stamp& stamp);
    // Keeps the measurement of the file at stamp and writes the cache file.
    void store(const QString& path, const Stamp& stamp, const TrackLoudness& level);

private:
    struct Entry
    {
        Stamp stamp;
        TrackLoudness level;
    };

    void load();
    // Writes every entry afresh.
    void save();
    bool append(const QString& path, const Entry& entry);

    QString m_folder;
    bool m_loaded = false;
    // The file cannot be appended to: it is written afresh at the next store.
    bool m_rewrite = true;
    // Lines of measurements in the file, current or replaced.
    qsizetype m_lines = 0;
    QHash<QString, Entry> m_entries;
};
