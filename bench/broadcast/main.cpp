// CPU and delay of broadcasting: the real program (VandrelApp on the desktop's default output)
// plays a show of one track with the broadcast on (Ogg Vorbis 128 kbit/s to a private Icecast
// on loopback) and off, in interleaved rounds, over the same seconds of steady playing after
// the announcement and the fade-up. Run it inside tests/e2e/desktop-session (bench/run does,
// through bench/broadcast/run), so the show plays into its null sink.
//
//   bench_broadcast [ROUNDS] [SECONDS]
//
// The track is a bed of noise with short loud bursts at uneven spacing. Each round adds one
// more with the broadcast on in which parec records the null sink's monitor and ffmpeg reads
// the stream from Icecast as a listener would; each burst's onset is timed in both, on one
// monotonic clock, and the delay is the difference. Per thread, the CPU the broadcast adds. CPU is
// utime + stime of all threads from /proc, in ticks of 10 ms; Icecast's own CPU is counted apart,
// as is the listener's, which is no part of the program.

#include "EventWait.h"
#include "PrivateIcecast.h"
#include "ProcCpu.h"
#include "app/VandrelApp.h"
#include "platform/ISpeechCharacter.h"
#include "platform/IcecastAddress.h"
#include "platform/ShowBroadcast.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;
constexpr double TrackSeconds = 80;
constexpr double BurstSeconds = 0.03;
// Loud bursts over a bed of noise below the threshold, which the voice never stays under for
// as long as the quiet gap before an onset. The bed is loud enough for the encoder to spend
// its bit rate on it, as on music, which also sets how many seconds Icecast's burst holds.
constexpr double BurstLevel = 0.5;
constexpr double BedLevel = 0.05;
constexpr double OnsetLevel = 0.2;
constexpr double QuietBefore = 0.5;
// Uneven gaps, so one delay lines up all the bursts and no other does.
constexpr double Gaps[] = {2.1, 2.9, 2.5, 3.4, 2.2, 3.1, 2.7};

// One timer for the whole stretch, so the bench itself wakes no more than the captures ask.
void sleepFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void putLe(QByteArray& out, quint32 value, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        out.append(char((value >> (8 * b)) & 0xff));
}

// The show's track as 16-bit stereo WAV, then MP3 through lame when it is there.
QString makeTrack(const QString& dir)
{
    const qint64 frames = qint64(TrackSeconds * Rate);
    QByteArray pcm;
    pcm.reserve(int(frames * 4));
    std::vector<bool> loud(size_t(frames), false);
    double at = 1.0;
    for (int g = 0; at + BurstSeconds < TrackSeconds; g = (g + 1) % int(std::size(Gaps))) {
        const qint64 from = qint64(at * Rate);
        for (qint64 f = from; f < from + qint64(BurstSeconds * Rate); ++f)
            loud[size_t(f)] = true;
        at += Gaps[g];
    }
    QRandomGenerator noise(19);
    for (qint64 f = 0; f < frames; ++f) {
        const double v = loud[size_t(f)]
                             ? BurstLevel * std::sin(2 * M_PI * 1000.0 * double(f) / Rate)
                             : BedLevel * (2 * noise.generateDouble() - 1);
        const auto s = quint32(quint16(qint16(std::lround(v * 32767))));
        putLe(pcm, s, 2);
        putLe(pcm, s, 2);
    }
    QByteArray wav = "RIFF";
    putLe(wav, quint32(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    putLe(wav, 16, 4);
    putLe(wav, 1, 2);
    putLe(wav, 2, 2);
    putLe(wav, Rate, 4);
    putLe(wav, Rate * 4, 4);
    putLe(wav, 4, 2);
    putLe(wav, 16, 2);
    wav += "data";
    putLe(wav, quint32(pcm.size()), 4);
    wav += pcm;
    const QString wavPath = QDir(dir).filePath(u"bursts.wav"_s);
    QFile file(wavPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        return {};
    file.close();
    const QString mp3Path = QDir(dir).filePath(u"bursts.mp3"_s);
    QProcess lame;
    lame.start(u"lame"_s, {u"--quiet"_s, u"-b"_s, u"192"_s, wavPath, mp3Path});
    if (lame.waitForFinished(60000) && lame.exitCode() == 0 && QFile::exists(mp3Path))
        return mp3Path;
    return wavPath;
}

// Raw 16-bit stereo at Rate from a process's stdout. Each chunk's arrival bounds when its last
// frame can have been made at the latest; the earliest such bound over all chunks fixes the
// clock of frame 0, so every frame's time errs late by a few milliseconds at most.
class Capture
{
public:
    Capture(const QElapsedTimer& clock, const QString& program, const QStringList& args)
        : m_clock(clock)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_process.start(program, args);
    }
    ~Capture()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    bool started() { return m_process.waitForStarted(); }
    qint64 frames() const { return m_frames; }
    QString pid() const { return QString::number(m_process.processId()); }
    // Seconds on the bench's clock of each onset that came after `after`, when frame 0 went
    // out at the earliest bound (live) or when the first byte came (as a player that starts
    // playing at once hears it).
    std::vector<double> onsets(double after, bool fromFirstByte) const
    {
        std::vector<double> out;
        const double zero = fromFirstByte ? m_firstArrival : m_zero;
        for (const qint64 f : m_onsets) {
            const double t = zero + double(f) / Rate;
            if (t > after)
                out.push_back(t);
        }
        return out;
    }

private:
    void read()
    {
        const double now = m_clock.nsecsElapsed() / 1e9;
        m_pending += m_process.readAllStandardOutput();
        const qsizetype whole = m_pending.size() / 4 * 4;
        if (whole == 0)
            return;
        if (m_frames == 0)
            m_firstArrival = now;
        const auto* s = reinterpret_cast<const qint16*>(m_pending.constData());
        for (qsizetype i = 0; i < whole / 2; i += 2, ++m_frames) {
            const double level =
                std::max(std::abs(double(s[i])), std::abs(double(s[i + 1]))) / 32768.0;
            if (level >= OnsetLevel) {
                if (m_quiet >= qint64(QuietBefore * Rate))
                    m_onsets.push_back(m_frames);
                m_quiet = 0;
            } else {
                ++m_quiet;
            }
        }
        m_pending.remove(0, whole);
        m_zero = std::min(m_zero, now - double(m_frames) / Rate);
    }

    const QElapsedTimer& m_clock;
    QProcess m_process;
    QByteArray m_pending;
    qint64 m_frames = 0;
    qint64 m_quiet = 0;
    std::vector<qint64> m_onsets;
    double m_zero = 1e300;
    double m_firstArrival = 0;
};

// The delay that lines up most bursts of the stream with those of the room, and the delay of
// each burst so matched.
std::vector<double> matchedDelays(const std::vector<double>& room,
                                  const std::vector<double>& stream)
{
    constexpr double Slack = 0.05;
    double best = 0;
    size_t bestCount = 0;
    for (const double s : stream) {
        for (const double r : room) {
            const double d = s - r;
            if (d < 0 || d > 20)
                continue;
            size_t count = 0;
            for (const double s2 : stream)
                for (const double r2 : room)
                    count += std::abs(s2 - r2 - d) < Slack;
            if (count > bestCount) {
                bestCount = count;
                best = d;
            }
        }
    }
    std::vector<double> delays;
    for (const double s : stream)
        for (const double r : room)
            if (std::abs(s - r - best) < Slack)
                delays.push_back(s - r);
    return delays;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU seconds of one thread of this process, with its name.
struct ThreadTicks
{
    QString name;
    double seconds = 0;
};
// By tid.
std::map<QString, ThreadTicks> threadTicks()
{
    std::map<QString, ThreadTicks> out;
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + u"/stat"_s));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || fields.size() < 13)
            continue;
        // Numbered threads of one kind (queue0:src, queue1:src ...) count as one.
        QString name = QString::fromUtf8(text.mid(open + 1, close - open - 1));
        name.remove(QRegularExpression(u"[0-9]+"_s));
        out[tid] = {name,
                    (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK))};
    }
    return out;
}

void addThreadDeltas(const std::map<QString, ThreadTicks>& before,
                     const std::map<QString, ThreadTicks>& after, std::map<QString, double>& sum)
{
    for (const auto& [tid, t] : after) {
        const auto was = before.find(tid);
        sum[t.name] += t.seconds - (was == before.end() ? 0 : was->second.seconds);
    }
}

// Icecast as this process started it, found among its children.
QString childPid(const QString& command)
{
    const QString self = QString::number(getpid());
    const QDir proc(u"/proc"_s);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(proc.filePath(pid + u"/stat"_s));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        const QByteArray name = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
        if (fields.size() > 1 && fields[1] == self.toLatin1() && name == command.toLatin1())
            return pid;
    }
    return {};
}

struct Round
{
    double seconds = 0;
    double cpu = 0;
    double icecastCpu = 0;
    double listenerCpu = 0;
    std::vector<double> heardDelays;
    std::vector<double> arrivalDelays;
    double percent() const { return 100 * cpu / seconds; }
};

struct Bench
{
    VandrelApp& app;
    PrivateIcecast& icecast;
    QString track;
    int seconds = 30;
    QElapsedTimer clock;
    std::map<QString, double> threadsOn;
    std::map<QString, double> threadsOff;

    // With listening, the room and a listener are recorded too; those rounds time the delay
    // alone, since reading the recordings costs this process CPU of its own.
    Round round(bool on, bool listening = false)
    {
        Round r;
        std::unique_ptr<Capture> room;
        std::unique_ptr<Capture> listener;
        if (on) {
            QString error;
            const auto target = IcecastAddress::parse(icecast.sourceAddress(u"/live"_s), &error);
            if (!target)
                return r;
            ShowBroadcast::Options options;
            options.target = *target;
            options.format = ShowBroadcast::Format::OggVorbis;
            options.bitrateKbps = 128;
            options.name = u"Bench"_s;
            app.startBroadcast(options);
            if (!waitUntil([&] { return app.broadcastStatus().startsWith(u"On air"_s); }, 15000,
                           50)) {
                std::fprintf(stderr, "bench_broadcast: %s\n", qPrintable(app.broadcastStatus()));
                return r;
            }
        }
        if (listening) {
            // A listener who tunes in to a stream on air for a while gets Icecast's whole
            // burst at once.
            sleepFor(10000);
            room = std::make_unique<Capture>(
                clock, u"parec"_s,
                QStringList{u"-d"_s, qEnvironmentVariable("VANDREL_SINK") + u".monitor"_s,
                            u"--raw"_s, u"--format=s16le"_s, u"--channels=2"_s, u"--rate=44100"_s,
                            u"--latency-msec=10"_s});
            listener = std::make_unique<Capture>(
                clock, u"ffmpeg"_s,
                QStringList{u"-v"_s, u"error"_s, u"-rw_timeout"_s, u"5000000"_s, u"-i"_s,
                            icecast.streamUrl(u"/live"_s), u"-f"_s, u"s16le"_s, u"-ac"_s, u"2"_s,
                            u"-ar"_s, u"44100"_s, u"-flush_packets"_s, u"1"_s, u"pipe:1"_s});
            if (!room->started() || !listener->started())
                return r;
            // The listener is in before the show starts, as one who waits for it.
            waitUntil([&] { return listener->frames() > 0; }, 10000, 50);
        }
        app.playlist().replaceEntries({{u"Bench - Bursts"_s, track}});
        app.play();
        waitUntil([&] { return app.speech().Status() != 0; }, 20000, 50);
        waitUntil([&] { return app.speech().Status() == 0; }, 40000, 50);
        // Past the fade-up.
        sleepFor(4000);
        const QString self = QString::number(getpid());
        const QString icecastPid = childPid(u"icecast2"_s);
        const QString listenerPid = listener ? listener->pid() : QString();
        const double steady = clock.nsecsElapsed() / 1e9;
        const double c0 = cpuSeconds(self);
        const double i0 = on ? cpuSeconds(icecastPid) : 0;
        const double l0 = listening ? cpuSeconds(listenerPid) : 0;
        const auto t0 = threadTicks();
        QElapsedTimer wall;
        wall.start();
        sleepFor(seconds * 1000);
        r.seconds = wall.elapsed() / 1000.0;
        r.cpu = cpuSeconds(self) - c0;
        if (!listening)
            addThreadDeltas(t0, threadTicks(), on ? threadsOn : threadsOff);
        if (on) {
            r.icecastCpu = cpuSeconds(icecastPid) - i0;
            r.listenerCpu = listening ? cpuSeconds(listenerPid) - l0 : 0;
        }
        if (listening) {
            // Let the last bursts reach the listener.
            sleepFor(6000);
            const std::vector<double> heard = room->onsets(steady, false);
            r.heardDelays = matchedDelays(heard, listener->onsets(steady, true));
            r.arrivalDelays = matchedDelays(heard, listener->onsets(steady, false));
        }
        app.stop();
        if (on)
            app.stopBroadcast();
        waitUntil([&] { return app.playState() == IMediaPlayer::Stopped; }, 10000, 50);
        sleepFor(1000);
        return r;
    }
};

// CPU per second of sound of gst-launch encoding the track, from the children's rusage.
double encoderAlone(const QString& wav)
{
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QProcess gst;
    gst.start(u"gst-launch-1.0"_s,
              {u"-q"_s, u"filesrc"_s, u"location="_s + wav, u"!"_s, u"wavparse"_s, u"!"_s,
               u"audioconvert"_s, u"!"_s, u"audioresample"_s, u"!"_s,
               u"audio/x-raw,format=F32LE,rate=48000,channels=2"_s, u"!"_s, u"vorbisenc"_s,
               u"bitrate=128000"_s, u"!"_s, u"oggmux"_s, u"!"_s, u"fakesink"_s});
    if (!gst.waitForFinished(120000) || gst.exitCode() != 0)
        return -1;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) +
                       seconds(after.ru_stime) - seconds(before.ru_stime);
    return 100 * cpu / TrackSeconds;
}

void printThreads(const std::map<QString, double>& on, const std::map<QString, double>& off,
                  double seconds)
{
    std::vector<std::pair<double, QString>> rows;
    for (const auto& [name, cpu] : on) {
        const auto was = off.find(name);
        rows.push_back({cpu - (was == off.end() ? 0 : was->second), name});
    }
    std::sort(rows.rbegin(), rows.rend());
    std::printf("threads (CPU %% on / off, the most added first):\n");
    for (size_t n = 0; n < rows.size() && n < 10; ++n) {
        const auto was = off.find(rows[n].second);
        std::printf("  %-16s %6.2f %6.2f\n", qPrintable(rows[n].second),
                    100 * on.at(rows[n].second) / seconds,
                    100 * (was == off.end() ? 0 : was->second) / seconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(5, atoi(argv[2])) : 30;
    if (!PrivateIcecast::available()) {
        std::fprintf(stderr, "bench_broadcast: icecast2 is not installed\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString track = makeTrack(dir.path());
    if (track.isEmpty()) {
        std::fprintf(stderr, "bench_broadcast: cannot write the track\n");
        return 2;
    }
    PrivateIcecast icecast;
    QString error;
    if (!icecast.start(&error)) {
        std::fprintf(stderr, "bench_broadcast: %s\n", qPrintable(error));
        return 2;
    }

    VandrelApp app;
    app.start();
    Bench bench{app, icecast, track, seconds, {}, {}, {}};
    bench.clock.start();
    // The encoder alone on the mix's format, as fast as it goes: the least that Vorbis at
    // 128 kbit/s can add.
    const double encoderPercent = encoderAlone(QDir(dir.path()).filePath(u"bursts.wav"_s));
    std::vector<double> off;
    std::vector<double> on;
    std::vector<double> ratios;
    std::vector<double> icecastShare;
    std::vector<double> listenerShare;
    std::vector<double> heard;
    std::vector<double> arrival;
    double measured = 0;
    for (int n = 1; n <= rounds; ++n) {
        Round r[2];
        // Each round starts with the other mode than the one before.
        for (const bool first : {n % 2 == 0, n % 2 != 0}) {
            r[first] = bench.round(first);
            if (r[first].seconds <= 0) {
                std::fprintf(stderr, "bench_broadcast: the round did not run\n");
                return 1;
            }
        }
        const Round timed = bench.round(true, true);
        measured += r[1].seconds;
        const double ratio = r[0].cpu > 0 ? r[1].cpu / r[0].cpu : 0;
        std::printf("round=%d seconds=%.1f off_cpu_percent=%.2f on_cpu_percent=%.2f ratio=%.2f "
                    "icecast_cpu_percent=%.2f bursts=%zu heard_delay_ms=%.0f "
                    "arrival_delay_ms=%.0f\n",
                    n, r[1].seconds, r[0].percent(), r[1].percent(), ratio,
                    100 * r[1].icecastCpu / r[1].seconds, timed.heardDelays.size(),
                    1000 * median(timed.heardDelays), 1000 * median(timed.arrivalDelays));
        std::fflush(stdout);
        off.push_back(r[0].percent());
        on.push_back(r[1].percent());
        ratios.push_back(ratio);
        icecastShare.push_back(100 * r[1].icecastCpu / r[1].seconds);
        if (timed.seconds > 0)
            listenerShare.push_back(100 * timed.listenerCpu / timed.seconds);
        heard.insert(heard.end(), timed.heardDelays.begin(), timed.heardDelays.end());
        arrival.insert(arrival.end(), timed.arrivalDelays.begin(), timed.arrivalDelays.end());
    }
    const double ratio = median(ratios);
    std::printf("off_cpu_percent=%.2f on_cpu_percent=%.2f added_cpu_percent=%.2f (medians)\n",
                median(off), median(on), median(on) - median(off));
    std::printf("ratio=%.2f target<=1.5 %s\n", ratio, ratio <= 1.5 ? "met" : "missed");
    std::printf("encoder_alone_cpu_percent=%.2f (gst-launch from the WAV at 48 kHz: vorbisenc "
                "128 kbit/s and oggmux as fast as they run, per second of sound)\n",
                encoderPercent);
    std::printf("icecast_cpu_percent=%.2f listener_cpu_percent=%.2f (apart, not in the ratio)\n",
                median(icecastShare), median(listenerShare));
    std::printf("heard_delay_ms=%.0f arrival_delay_ms=%.0f icecast_burst_ms=%.0f (medians of "
                "%zu bursts)\n",
                1000 * median(heard), 1000 * median(arrival),
                1000 * (median(heard) - median(arrival)), heard.size());
    printThreads(bench.threadsOn, bench.threadsOff, measured);
    return 0;
}
