// Watches processes from outside through /proc, the same way for every player compared, and
// finds the first sound in a recording of the sound server's output.
//
//   bench_process_watch run [--wakeups FROM TO] [--cpu-at SECONDS]... [--series FILE]
//                           -- COMMAND [ARGS...]
//       Starts COMMAND and samples it every 20 ms until it ends. Prints on stderr, as key=value:
//       start_ns (CLOCK_MONOTONIC at the start), wall_s, cpu_s (utime + stime of the whole
//       process, read from /proc/PID/stat after it ended and before it is reaped), hwm_kb
//       (VmHWM, the peak resident memory), with --wakeups the voluntary context switches per
//       second of all its threads between FROM and TO seconds after the start, and for each
//       --cpu-at, in order, cpu_at_N: the CPU seconds at that many seconds after the start.
//       --series FILE writes "CLOCK_MONOTONIC-ns cpu-seconds rss-kB switches" lines to FILE
//       every 50 ms: CPU time summed over the threads' scheduler run times (nanoseconds, unlike
//       the 10 ms ticks of cpu_s; a thread that ended counts with its last sample), VmRSS, and
//       the voluntary context switches of the threads alive then, and utime + stime of the
//       whole process from /proc/PID/stat (all threads, ended ones too, in the kernel's 10 ms
//       ticks), so several processes can be compared over the same seconds.
//       A SIGTERM to the watcher is handed on to COMMAND, which is then watched to its end.
//   bench_process_watch now
//       Prints the CLOCK_MONOTONIC time in nanoseconds, the clock of every figure here.
//   bench_process_watch wakeups PID SECONDS
//       Voluntary context switches per second of all threads of a running process.
//   bench_process_watch record OUT.raw -- RECORDER [ARGS...]
//       Runs RECORDER (parec printing raw s16le at 44.1 kHz, 2 channels), writes its output to
//       OUT.raw and, when stopped by SIGTERM or SIGINT, prints t0_ns: the CLOCK_MONOTONIC time
//       of the first sample, taken as the earliest time any chunk could have been recorded.
//   bench_process_watch firstsound OUT.raw T0_NS THRESHOLD_DBFS AFTER_NS...
//       For each AFTER_NS, milliseconds from it to the first sample at or above the threshold
//       before the next AFTER_NS, one line each ("none" when there is none).
//   bench_process_watch levels OUT.raw T0_NS FROM_NS TO_NS WINDOW_MS STEP_MS [FREQUENCY]
//       The RMS level of the recording in dBFS over windows of WINDOW_MS, one every STEP_MS
//       from FROM_NS to TO_NS: lines of "seconds-after-FROM dBFS" (-120 for silence). With a
//       FREQUENCY, only the sine at that frequency counts (Goertzel on the channels' mean), so
//       a tone's level is not raised by other sound on the same output.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr int channels = 2;

std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::optional<std::string> readText(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// utime + stime in seconds; fields 14 and 15, counted after the command name in parentheses.
std::optional<double> cpuSeconds(pid_t pid)
{
    const auto stat = readText("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return std::nullopt;
    const auto close = stat->rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat->substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14)
            utime = std::stoull(field);
        if (k == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::optional<long long> statusField(const std::string& path, const std::string& key)
{
    const auto status = readText(path);
    if (!status)
        return std::nullopt;
    const auto at = status->find("\n" + key + ":");
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoll(status->c_str() + at + key.size() + 2);
}

// Voluntary context switches summed over the process's threads that are alive now.
long long voluntarySwitches(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    long long sum = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        sum += statusField(tasks + "/" + entry->d_name + "/status", "voluntary_ctxt_switches")
                   .value_or(0);
    }
    closedir(dir);
    return sum;
}

// Run time of each thread in nanoseconds (the first field of its schedstat), kept after the
// thread ends, so the sum covers every thread seen.
class ThreadTimes
{
public:
    explicit ThreadTimes(pid_t pid) : m_tasks("/proc/" + std::to_string(pid) + "/task") {}

    double seconds()
    {
        if (DIR* dir = opendir(m_tasks.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                const auto text = readText(m_tasks + "/" + entry->d_name + "/schedstat");
                if (text && !text->empty())
                    m_ns[std::atoll(entry->d_name)] = std::strtoull(text->c_str(), nullptr, 10);
            }
            closedir(dir);
        }
        unsigned long long sum = 0;
        for (const auto& [tid, ns] : m_ns)
            sum += ns;
        return double(sum) / 1e9;
    }

private:
    std::string m_tasks;
    std::map<long long, unsigned long long> m_ns;
};

double wakeupsPerSecond(pid_t pid, double seconds)
{
    const long long before = voluntarySwitches(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return double(voluntarySwitches(pid) - before) / seconds;
}

volatile std::sig_atomic_t stopRequested = 0;

int run(int argc, char** argv)
{
    double wakeFrom = -1;
    double wakeTo = -1;
    std::vector<double> cpuTimes;
    const char* seriesName = nullptr;
    int k = 2;
    for (; k < argc && std::strcmp(argv[k], "--") != 0; ++k) {
        if (std::strcmp(argv[k], "--wakeups") == 0 && k + 2 < argc) {
            wakeFrom = std::atof(argv[++k]);
            wakeTo = std::atof(argv[++k]);
        }
        if (std::strcmp(argv[k], "--cpu-at") == 0 && k + 1 < argc)
            cpuTimes.push_back(std::atof(argv[++k]));
        if (std::strcmp(argv[k], "--series") == 0 && k + 1 < argc)
            seriesName = argv[++k];
    }
    std::vector<double> cpuAt(cpuTimes.size(), -1);
    if (k + 1 >= argc) {
        std::fprintf(stderr, "run: no command\n");
        return 2;
    }
    const std::int64_t start = nowNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[k + 1], argv + k + 1);
        std::perror(argv[k + 1]);
        _exit(127);
    }
    struct sigaction handOn
    {
    };
    handOn.sa_handler = [](int) { stopRequested = 1; };
    sigaction(SIGTERM, &handOn, nullptr);
    bool stopSent = false;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    long long hwm = 0;
    long long switchesFrom = -1;
    long long switchesTo = -1;
    std::FILE* series = seriesName ? std::fopen(seriesName, "w") : nullptr;
    ThreadTimes threads(pid);
    std::int64_t lastSeries = 0;
    for (;;) {
        siginfo_t info{};
        // WNOWAIT keeps the ended process as a zombie, so its /proc entry still has its times.
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            break;
        if (stopRequested && !std::exchange(stopSent, true))
            kill(pid, SIGTERM);
        hwm = std::max(hwm, statusField(status, "VmHWM").value_or(0));
        const double t = double(nowNs() - start) / 1e9;
        if (wakeFrom >= 0 && switchesFrom < 0 && t >= wakeFrom)
            switchesFrom = voluntarySwitches(pid);
        if (wakeTo >= 0 && switchesTo < 0 && t >= wakeTo)
            switchesTo = voluntarySwitches(pid);
        if (series && nowNs() - lastSeries >= 50'000'000) {
            lastSeries = nowNs();
            std::fprintf(series, "%lld %.6f %lld %lld %.2f\n", static_cast<long long>(lastSeries),
                         threads.seconds(), statusField(status, "VmRSS").value_or(0),
                         voluntarySwitches(pid), cpuSeconds(pid).value_or(-1));
        }
        for (std::size_t n = 0; n < cpuTimes.size(); ++n) {
            if (cpuAt[n] < 0 && t >= cpuTimes[n])
                cpuAt[n] = cpuSeconds(pid).value_or(-1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double wall = double(nowNs() - start) / 1e9;
    const double cpu = cpuSeconds(pid).value_or(-1);
    if (series)
        std::fclose(series);
    int code = 0;
    waitpid(pid, &code, 0);
    std::fprintf(stderr, "start_ns=%lld\nwall_s=%.3f\ncpu_s=%.3f\nhwm_kb=%lld\n",
                 static_cast<long long>(start), wall, cpu, hwm);
    if (switchesFrom >= 0 && switchesTo >= 0)
        std::fprintf(stderr, "wakeups_per_s=%.1f\n",
                     double(switchesTo - switchesFrom) / (wakeTo - wakeFrom));
    for (std::size_t n = 0; n < cpuAt.size(); ++n)
        std::fprintf(stderr, "cpu_at_%zu=%.3f\n", n + 1, cpuAt[n]);
    return WIFEXITED(code) ? WEXITSTATUS(code) : 128 + WTERMSIG(code);
}

int record(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "record: OUT.raw -- RECORDER [ARGS...]\n");
        return 2;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        return 2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(argv[4], argv + 4);
        std::perror(argv[4]);
        _exit(127);
    }
    close(pipeEnds[1]);
    struct sigaction stop
    {
    };
    stop.sa_handler = [](int) { stopRequested = 1; };
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 2;
    }
    constexpr int frameBytes = 2 * channels;
    std::vector<char> chunk(4096);
    long long bytes = 0;
    std::int64_t t0 = std::numeric_limits<std::int64_t>::max();
    while (!stopRequested) {
        const ssize_t n = read(pipeEnds[0], chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const std::int64_t arrived = nowNs();
        bytes += n;
        std::fwrite(chunk.data(), 1, std::size_t(n), out);
        // Every sample received so far was recorded before now; the tightest of these bounds
        // over all chunks is the start of the recording.
        t0 = std::min<std::int64_t>(t0,
                                    arrived - (bytes / frameBytes) * 1'000'000'000LL / sampleRate);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::fclose(out);
    std::printf("t0_ns=%lld\nrecorded_s=%.3f\n", static_cast<long long>(t0),
                double(bytes / frameBytes) / sampleRate);
    return bytes > 0 ? 0 : 1;
}

std::vector<std::int16_t> readRecording(const char* name)
{
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::int16_t> samples(std::size_t(in.tellg()) / 2);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    return samples;
}

int firstSound(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "firstsound: OUT.raw T0_NS THRESHOLD_DBFS AFTER_NS...\n");
        return 2;
    }
    const std::vector<std::int16_t> samples = readRecording(argv[2]);
    if (samples.empty()) {
        std::fprintf(stderr, "firstsound: cannot read %s\n", argv[2]);
        return 2;
    }

    const std::int64_t t0 = std::atoll(argv[3]);
    const int threshold = int(std::lround(32768.0 * std::pow(10.0, std::atof(argv[4]) / 20.0)));
    std::vector<std::int64_t> marks;
    for (int k = 5; k < argc; ++k)
        marks.push_back(std::atoll(argv[k]));
    const long long frames = static_cast<long long>(samples.size() / channels);
    auto frameAt = [&](std::int64_t ns) {
        return std::clamp<long long>((ns - t0) * sampleRate / 1'000'000'000LL, 0, frames);
    };
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const long long from = frameAt(marks[m]);
        const long long to = m + 1 < marks.size() ? frameAt(marks[m + 1]) : frames;
        long long found = -1;
        for (long long f = from; f < to && found < 0; ++f) {
            for (int c = 0; c < channels; ++c) {
                if (std::abs(int(samples[std::size_t(f * channels + c)])) >= threshold)
                    found = f;
            }
        }
        if (found < 0) {
            std::printf("none\n");
            continue;
        }
        const double soundNs = double(t0) + double(found) * 1e9 / sampleRate;
        std::printf("%.1f\n", (soundNs - double(marks[m])) / 1e6);
    }
    return 0;
}

// Mean power of the whole signal, or of the sine at freq, over frames [first, last).
double windowPower(const std::vector<std::int16_t>& samples, long long first, long long last,
                   double freq)
{
    if (freq <= 0) {
        double power = 0;
        for (long long k = first * channels; k < last * channels; ++k) {
            const double v = samples[std::size_t(k)] / 32768.0;
            power += v * v;
        }
        return power / double((last - first) * channels);
    }
    const double coeff = 2 * std::cos(2 * std::numbers::pi * freq / sampleRate);
    double s1 = 0;
    double s2 = 0;
    for (long long f = first; f < last; ++f) {
        double mono = 0;
        for (int c = 0; c < channels; ++c)
            mono += samples[std::size_t(f * channels + c)] / 32768.0;
        const double s0 = mono / channels + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double amplitude =
        2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / double(last - first);
    return amplitude * amplitude / 2;
}

int levels(int argc, char** argv)
{
    if (argc != 8 && argc != 9) {
        std::fprintf(stderr, "levels: OUT.raw T0_NS FROM_NS TO_NS WINDOW_MS STEP_MS [FREQUENCY]\n");
        return 2;
    }
    const std::vector<std::int16_t> samples = readRecording(argv[2]);
    const std::int64_t t0 = std::atoll(argv[3]);
    const long long window = std::max(1LL, std::atoll(argv[6]) * sampleRate / 1000);
    const long long step = std::max(1LL, std::atoll(argv[7]) * sampleRate / 1000);
    const double freq = argc == 9 ? std::atof(argv[8]) : 0;
    const long long frames = static_cast<long long>(samples.size() / channels);
    const long long first = (std::atoll(argv[4]) - t0) * sampleRate / 1'000'000'000LL;
    const long long last =
        std::min(frames, (std::atoll(argv[5]) - t0) * sampleRate / 1'000'000'000LL);
    for (long long f = std::max(0LL, first); f + window <= last; f += step) {
        const double power = windowPower(samples, f, f + window, freq);
        const double db = power > 1e-12 ? std::max(-120.0, 10 * std::log10(power)) : -120.0;
        // The time of a window is its middle.
        std::printf("%.3f %.1f\n", double(f + window / 2 - first) / sampleRate, db);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "run")
        return run(argc, argv);
    if (command == "now") {
        std::printf("%lld\n", static_cast<long long>(nowNs()));
        return 0;
    }
    if (command == "wakeups" && argc == 4) {
        std::printf("%.1f\n", wakeupsPerSecond(pid_t(std::atoi(argv[2])), std::atof(argv[3])));
        return 0;
    }
    if (command == "record")
        return record(argc, argv);
    if (command == "firstsound")
        return firstSound(argc, argv);
    if (command == "levels")
        return levels(argc, argv);
    std::fprintf(stderr, "usage: bench_process_watch run|wakeups|record|firstsound|levels ...\n");
    return 2;
}
