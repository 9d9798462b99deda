#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PulseAudio daemon of the test's own, with its runtime folder and socket in a temporary
// folder, two null sinks and nothing else. The test process's own sound goes to it
// (PULSE_SERVER, set here), and libpulse may not start one of its own. Only the daemon started
// here is ever signalled: other daemons may run beside it.
class PrivatePulse
{
public:
    // modules: more to load, each as `-L` takes it ("module-stream-restore", for a server that
    // remembers the volumes of streams; its memory stays in the temporary folder).
    explicit PrivatePulse(QStringList modules = {});
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Starts a daemon on the same socket and waits until it answers; false (and why in error)
    // when it does not.
    bool start();
    // SIGKILL, and the daemon is gone.
    void kill();
    // SIGSTOP and SIGCONT: the daemon stalls, its socket stays.
    void stall();
    void resume();

    // pactl against this daemon; false when it fails.
    bool pactl(const QStringList& args, QString* output = nullptr) const;
    // Streams of this process that play (not corked) on the daemon.
    int playingStreams() const;
    // Peak sample (0..1) that the default sink's monitor records in the given time.
    double recordedPeak(int milliseconds) const;

    QString error;

private:
    QTemporaryDir m_dir;
    QStringList m_modules;
    std::unique_ptr<QProcess> m_daemon;
};
