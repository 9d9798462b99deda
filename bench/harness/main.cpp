// Runs the real program (VandrelApp, as main() builds it, on the desktop's default output) and
// drives it as a user would: the playlist comes in through Load PL, playback starts with a
// click on Play. It reports what it sees as key=value lines on stdout, for bench/run.
//
//   bench_harness play M3U [--until-stopped] [--play-at NS] [--next-at SECONDS]
//                     [--idle-after SECONDS] [--level-tracks]
//       Plays the first entry; with --play-at, not before that CLOCK_MONOTONIC time, so that
//       players started earlier play steadily by then. With --next-at it clicks Next that
//       many seconds after Play (mark next), marks speech2_end and fade2_end of the second
//       entry, and presses Stop 2 s later (that is its music_end). With --idle-after it stays
//       that long after the end without looking at the program (marks idle_from and
//       idle_to), so the wake-ups of a stopped player can be counted. Prints play_ns, the
//       time of the click, and marks
//       the moments play, speech_end (the voice fell silent), fade_end (the fade-up reached its
//       last step) and music_end (the track ended), each in seconds after the click and with
//       the process's CPU seconds (utime + stime from /proc/self/stat). Without --until-stopped
//       it presses Stop when the track has ended; with it, it waits for the sequencer's
//       "(stopped)". Before Play it prints the resident memory before and after loading the
//       playlist; it ends with hwm_kb, the peak resident memory. --level-tracks switches the
//       leveling of tracks on before the playlist loads.
//   bench_harness latency M3U REPEATS
//       Clicks Play REPEATS times, each followed by Stop a few seconds later, and prints the
//       CLOCK_MONOTONIC time of each click (play_ns), to be matched with a recording, and how
//       long the click itself took (click_ms).
//   bench_harness playlist DIR
//       With the playlist window shown, times the playlist operations for 3,277 and 32,767
//       entries: append (Add and drops), Save PL, Load PL, Save Setup, Load Setup, Clear. Each
//       includes filling lstPL and laying it out; median of five runs.
//
// While the harness waits for a phase to end it looks at the program every 100 ms; a stretch of
// a known length (up to Next, before Play) is one timer. That is its only addition to the CPU
// time.

#include "BenchEntries.h"
#include "EventWait.h"
#include "ProcCpu.h"
#include "app/VandrelApp.h"
#include "app/WindowSystemEnvironment.h"
#include "platform/IFileDialogs.h"
#include "platform/IMediaPlayer.h"
#include "platform/IMessages.h"
#include "platform/ISpeechCharacter.h"
#include "playlist/PlaylistRules.h"
#include "settings/ShowSettings.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int pollMs = 100;

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A memory figure of /proc/self/status in kB: VmHWM (the peak) or VmRSS (now).
long long statusKb(const QByteArray& key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

class ChosenFile : public IFileDialogs
{
public:
    QString getSaveFileName(const FileDialogRequest&) override { return name; }
    QString getOpenFileName(const FileDialogRequest&) override { return name; }
    QString getExistingDirectory(const QString&) override { return {}; }
    QString name;
};

// A message during a benchmark means the measured step failed: printed, and counted.
class PrintedMessages : public IMessages
{
public:
    void warning(const QString& title, const QString& text) override
    {
        ++count;
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    int count = 0;
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return ::waitUntil(done, timeoutMs, pollMs);
}

// One timer, no looks in between: a stretch of steady playing costs the program nothing of ours.
void runFor(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program as main() builds it, with the file dialogs and messages answered by the harness.
class Session
{
public:
    Session()
    {
        app.start();
        if (!waitUntil([this] { return app.setupWindow() != nullptr; }, 10000))
            return;
        setup = app.setupWindow();
        setup->setFileDialogs(files);
        setup->setMessages(messages);
    }

    bool loadPlaylist(const QString& m3u)
    {
        files.name = m3u;
        setup->cmdOpenPL->click();
        return messages.count == 0 && app.playlist().count() > 0;
    }

    // Before the program, which uses them until its end.
    ChosenFile files;
    PrintedMessages messages;
    VandrelApp app;
    frmSetup* setup = nullptr;
};

void mark(const char* name, long long playNs)
{
    std::printf("mark_%s_s=%.3f\nmark_%s_cpu=%.3f\n", name, (monotonicNs() - playNs) / 1e9, name,
                cpuSeconds());
    std::fflush(stdout);
}

struct PlayOptions
{
    bool untilStopped = false;
    long long playAtNs = 0;
    int nextAtS = 0;
    int idleAfterS = 0;
    bool levelTracks = false;
};

int play(const QString& m3u, const PlayOptions& o)
{
    Session s;
    s.app.settings().set(&SettingsValues::levelTracks, o.levelTracks);
    const long long before = statusKb("VmRSS");
    if (!s.setup || !s.loadPlaylist(m3u)) {
        std::fprintf(stderr, "play: the playlist did not load\n");
        return 1;
    }
    runFor(500);
    frmMain& w = s.app.window();
    // What the list costs: resident memory before and after the load, and the peak so far.
    std::printf("entries=%d\nrss_before_load_kb=%lld\nrss_after_load_kb=%lld\n"
                "hwm_after_load_kb=%lld\n",
                s.app.playlist().count(), before, statusKb("VmRSS"), statusKb("VmHWM"));
    std::fflush(stdout);
    if (o.playAtNs > monotonicNs())
        runFor(static_cast<int>((o.playAtNs - monotonicNs()) / 1'000'000));
    const long long playNs = monotonicNs();
    std::printf("play_ns=%lld\n", playNs);
    mark("play", playNs);
    w.cmdPlay->click();

    // Each phase ends at the first look that sees its end.
    if (!waitUntil([&] { return s.app.speech().Status() == 0; }, 60000))
        return 1;
    mark("speech_end", playNs);
    if (!waitUntil([&] { return s.app.mp1().Volume() > -100; }, 60000))
        return 1;
    mark("fade_end", playNs);
    if (o.nextAtS > 0) {
        // A track change in the middle of playing: the next entry's announcement, without
        // what only the first track of a run pays (building the pipelines, loading plugins).
        runFor(
            static_cast<int>((playNs + o.nextAtS * 1'000'000'000LL - monotonicNs()) / 1'000'000));
        mark("next", playNs);
        w.cmdNext->click();
        if (!waitUntil([&] { return s.app.speech().Status() == 0; }, 60000))
            return 1;
        mark("speech2_end", playNs);
        if (!waitUntil([&] { return s.app.mp1().Volume() > -100; }, 60000))
            return 1;
        mark("fade2_end", playNs);
        runFor(2000);
        mark("music_end", playNs);
        w.cmdStop->click();
    } else {
        if (!waitUntil([&] { return w.mp1.PlayState() == IMediaPlayer::Stopped; }, 600000))
            return 1;
        mark("music_end", playNs);
    }
    if (o.untilStopped) {
        if (!waitUntil(
                [&] { return w.lblFile->text() == u"(stopped)"_s && s.app.state().i() == -1; },
                600000))
            return 1;
        mark("stopped", playNs);
    } else if (o.nextAtS <= 0) {
        w.cmdStop->click();
    }
    if (o.idleAfterS > 0) {
        mark("idle_from", playNs);
        QEventLoop idle;
        QTimer::singleShot(o.idleAfterS * 1000, &idle, &QEventLoop::quit);
        idle.exec();
        mark("idle_to", playNs);
    }
    std::printf("hwm_kb=%lld\n", statusKb("VmHWM"));
    return s.messages.count == 0 ? 0 : 1;
}

int latency(const QString& m3u, int repeats)
{
    Session s;
    if (!s.setup || !s.loadPlaylist(m3u)) {
        std::fprintf(stderr, "latency: the playlist did not load\n");
        return 1;
    }
    frmMain& w = s.app.window();
    runFor(1000);
    for (int r = 0; r < repeats; ++r) {
        const long long clickNs = monotonicNs();
        w.cmdPlay->click();
        // The click returns once the track is open and the phrase queued.
        std::printf("play_ns=%lld\nclick_ms=%.1f\n", clickNs, (monotonicNs() - clickNs) / 1e6);
        std::fflush(stdout);
        runFor(3500);
        w.cmdStop->click();
        runFor(1500);
    }
    return s.messages.count == 0 ? 0 : 1;
}

// Runs the step, then lets the list lay itself out and paint, as it would on screen.
double medianMs(frmSetup& setup, const std::function<void()>& before,
                const std::function<void()>& step)
{
    std::vector<double> times;
    for (int r = 0; r < 5; ++r) {
        before();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        setup.lstPL->viewport()->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int playlistOperations(const QString& dir)
{
    Session s;
    if (!s.setup)
        return 1;
    s.app.window().chkPL->click();
    if (!waitUntil([&] { return s.setup->isVisible(); }, 5000)) {
        std::fprintf(stderr, "playlist: the playlist window did not show\n");
        return 1;
    }
    frmSetup& setup = *s.setup;
    PlaylistModel& playlist = s.app.playlist();
    for (const int n : {3277, maxEntries}) {
        const QList<PlaylistEntry> entries = makeEntries(n);
        const QString m3u = u"%1/bench-%2.m3u"_s.arg(dir).arg(n);
        const QString vdl = u"%1/bench-%2.vdl"_s.arg(dir).arg(n);
        auto filled = [&] {
            if (playlist.count() != n)
                playlist.replaceEntries(entries);
        };
        auto cleared = [&] { playlist.clear(); };
        auto click = [&](QPushButton* button, const QString& file) {
            s.files.name = file;
            button->click();
        };
        const double append = medianMs(setup, cleared, [&] { playlist.appendEntries(entries); });
        const double clear = medianMs(setup, filled, [&] { playlist.clear(); });
        const double m3uSave = medianMs(setup, filled, [&] { click(setup.cmdSavePL, m3u); });
        const double m3uLoad = medianMs(setup, cleared, [&] { click(setup.cmdOpenPL, m3u); });
        const bool m3uLoaded = playlist.count() == n;
        const double setupSave = medianMs(setup, filled, [&] { click(setup.cmdSaveSet, vdl); });
        const double setupLoad = medianMs(setup, cleared, [&] { click(setup.cmdLoadSet, vdl); });
        const bool setupLoaded = playlist.count() == n;
        if (!m3uLoaded || !setupLoaded || s.messages.count > 0) {
            std::fprintf(stderr, "playlist: a step failed for %d entries\n", n);
            return 1;
        }
        std::printf("list%d_append_ms=%.1f\nlist%d_clear_ms=%.1f\nlist%d_m3u_save_ms=%.1f\n"
                    "list%d_m3u_load_ms=%.1f\nlist%d_setup_save_ms=%.1f\n"
                    "list%d_setup_load_ms=%.1f\n",
                    n, append, n, clear, n, m3uSave, n, m3uLoad, n, setupSave, n, setupLoad);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    WindowSystemEnvironment environment;
    QApplication qapp(argc, argv);
    environment.started();
    QApplication::setApplicationName(u"Vandrel"_s);
    QApplication::setDesktopFileName(u"vandrel"_s);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    if (mode == u"play" && args.size() >= 3) {
        const auto value = [&args](const QString& option) {
            const qsizetype at = args.indexOf(option);
            return at > 0 ? args.value(at + 1).toLongLong() : 0;
        };
        PlayOptions o;
        o.untilStopped = args.contains(u"--until-stopped"_s);
        o.levelTracks = args.contains(u"--level-tracks"_s);
        o.playAtNs = value(u"--play-at"_s);
        o.nextAtS = static_cast<int>(value(u"--next-at"_s));
        o.idleAfterS = static_cast<int>(value(u"--idle-after"_s));
        return play(args[2], o);
    }
    if (mode == u"latency" && args.size() == 4)
        return latency(args[2], args[3].toInt());
    if (mode == u"playlist" && args.size() == 3)
        return playlistOperations(args[2]);
    std::fprintf(stderr, "usage: bench_harness play M3U [--until-stopped] [--play-at NS]"
                         " [--level-tracks]"
                         " [--next-at SECONDS] [--idle-after SECONDS] | latency M3U REPEATS"
                         " | playlist DIR\n");
    return 2;
}
