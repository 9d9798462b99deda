/*
 * Runs a private pulseaudio process and measures the sound that reaches it. The constructor points
 * environment variables at a temporary folder, and the daemon, pactl, parec and this process's own
 * libpulse all find each other through them, so it has to run before the first PulseAudio
 * connection. start() launches the daemon and polls it through pactl(); the measuring methods then
 * ask the same server.
 */
#include "PrivatePulse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

PrivatePulse::PrivatePulse(QStringList modules) : m_modules(std::move(modules))
{
    const QString run = m_dir.filePath(u"run"_s);
    QDir().mkpath(run + u"/pulse"_s);
    QDir().mkpath(m_dir.filePath(u"state"_s));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile conf(m_dir.filePath(u"client.conf"_s));
    // Matters after kill(): a client that finds the socket dead would otherwise start a daemon
    // itself.
    if (conf.open(QIODevice::WriteOnly))
        conf.write("autospawn = no\n");
    conf.close();
    // For the daemon, for this process's own streams and for pactl and parec alike.
    qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", (run + u"/pulse"_s).toLocal8Bit());
    qputenv("PULSE_STATE_PATH", m_dir.filePath(u"state"_s).toLocal8Bit());
    // Has to name the same socket path that start() hands to the protocol module.
    qputenv("PULSE_SERVER", (u"unix:"_s + run + u"/pulse/native"_s).toLocal8Bit());
    qputenv("PULSE_COOKIE", m_dir.filePath(u"cookie"_s).toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", conf.fileName().toLocal8Bit());
}

PrivatePulse::~PrivatePulse()
{
    kill();
}

bool PrivatePulse::start()
{
    // Makes start() a restart too: an earlier daemon would still hold the socket.
    kill();
    m_daemon = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, m_dir.path());
    m_daemon->setProcessEnvironment(env);
    m_daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon->setStandardOutputFile(QProcess::nullDevice());
    const QString socket = m_dir.filePath(u"run/pulse/native"_s);
    QStringList more;
    for (const QString& module : m_modules)
        more << u"-L"_s << module;
    // With -n no default script is loaded, only the modules named here. Without daemonizing, the
    // daemon stays the direct child, so processId() is the process that stall() and resume()
    // signal.
    m_daemon->start(
        u"pulseaudio"_s,
        QStringList{u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--disallow-exit"_s,
                    u"--disallow-module-loading=no"_s, u"--use-pid-file=no"_s,
                    u"--log-target=stderr"_s, u"--log-level=0"_s, u"-L"_s,
                    u"module-native-protocol-unix auth-anonymous=1 socket="_s + socket, u"-L"_s,
                    u"module-null-sink sink_name=vandrel_null rate=44100 channels=2"_s, u"-L"_s,
                    u"module-null-sink sink_name=vandrel_side rate=44100 channels=2"_s} +
            more);
    if (!m_daemon->waitForStarted(5000)) {
        error = u"pulseaudio could not start: "_s + m_daemon->errorString();
        return false;
    }
    // A started process does not accept connections yet, so this asks up to 100 times with 50 ms
    // pauses, about 5 s plus pactl's own time.
    for (int i = 0; i < 100; ++i) {
        if (pactl({u"info"_s}))
            return pactl({u"set-default-sink"_s, u"vandrel_null"_s});
        if (m_daemon->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    error = u"the private pulseaudio does not answer"_s;
    return false;
}

void PrivatePulse::kill()
{
    if (!m_daemon)
        return;
    resume();
    m_daemon->kill();
    m_daemon->waitForFinished(5000);
    m_daemon.reset();
}

void PrivatePulse::stall()
{
    // The state check matters: processId() is 0 without a running process, and signalling pid 0
    // would stop the test's whole process group. The :: is needed because the member kill() hides
    // the POSIX function.
    if (m_daemon && m_daemon->state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_daemon->processId()), SIGSTOP);
}

void PrivatePulse::resume()
{
    if (m_daemon && m_daemon->state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_daemon->processId()), SIGCONT);
}

bool PrivatePulse::pactl(const QStringList& args, QString* output) const
{
    QProcess tool;
    tool.start(u"pactl"_s, args);
    if (!tool.waitForFinished(3000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return true;
}

int PrivatePulse::playingStreams() const
{
    // The closing quote keeps pid 123 from matching 1234. If pactl fails, the list stays empty and
    // the count is 0.
    const QString pid = u"application.process.id = \""_s +
                        QString::number(QCoreApplication::applicationPid()) + u'"';
    QString list;
    pactl({u"list"_s, u"sink-inputs"_s}, &list);
    int playing = 0;
    for (const QString& input : list.split(u"Sink Input #"_s))
        if (input.contains(pid) && input.contains(u"Corked: no"_s))
            ++playing;
    return playing;
}

double PrivatePulse::recordedPeak(int milliseconds) const
{
    QProcess rec;
    rec.start(u"parec"_s, {u"-d"_s, u"@DEFAULT_MONITOR@"_s, u"--raw"_s, u"--format=s16le"_s,
                           u"--channels=1"_s, u"--rate=22050"_s, u"--latency-msec=20"_s});
    if (!rec.waitForStarted(3000))
        return 0;
    // parec records until it is killed, so this wait is the recording time.
    rec.waitForFinished(milliseconds);
    rec.kill();
    rec.waitForFinished();
    const QByteArray raw = rec.readAllStandardOutput();
    int peak = 0;
    // Joins little-endian byte pairs and drops an odd last byte. Bytes 00 80 give -32768, widened
    // to int before abs(), hence a peak of 1.0.
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<qint16>(static_cast<quint8>(raw[i]) |
                                                (static_cast<quint8>(raw[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak / 32768.0;
}
