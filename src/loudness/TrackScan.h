#pragma once

#include "loudness/TrackLoudness.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

// Measures a local file's loudness and peak: decoded by GStreamer as fast as it goes, into
// LoudnessMeter. A scan runs on a thread of its own; what goes wrong is its result.
class TrackScan : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Measured,
        // The file opens but holds no audio that can be decoded (or none at all: empty).
        NoAudio,
        // No such file, not a regular file, or not readable.
        Unreadable,
        // Stopped before its end.
        Stopped
    };

    struct Result
    {
        Outcome outcome = Outcome::Unreadable;
        // Measured: the loudness (none for silence) and the peak.
        TrackLoudness level;
        // Seconds of audio decoded.
        double seconds = 0;
    };

    explicit TrackScan(QObject* parent = nullptr);
    // Stops a scan still running and waits for its thread.
    ~TrackScan() override;
    TrackScan(const TrackScan&) = delete;
    TrackScan& operator=(const TrackScan&) = delete;

    // Starts measuring; finished() comes on this object's thread. False while a scan runs.
    bool start(const QString& path);
    bool running() const { return m_running; }

    // The whole scan on the calling thread, until its end or until stop is set.
    static Result measure(const QString& path, const std::atomic<bool>* stop = nullptr);

Q_SIGNALS:
    void finished(const QString& path, const TrackScan::Result& result);

private:
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    bool m_running = false;
};
