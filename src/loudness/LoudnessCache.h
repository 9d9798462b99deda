#pragma once

#include "loudness/TrackLoudness.h"

#include <QHash>
#include <QString>

#include <optional>

// Measured loudness by file, kept in a file of its own in the given folder across runs. An
// entry holds for the file only while its size and modification time are those it was
// measured at. A cache file that cannot be read is taken as empty and replaced by the next
// store; nothing is read or written before the first use.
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
    void save() const;

    QString m_folder;
    bool m_loaded = false;
    QHash<QString, Entry> m_entries;
};
