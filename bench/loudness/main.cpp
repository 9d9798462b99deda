// The loudness scan's speed and the cache's cost, printed as the Markdown of a RESULTS.md
// section:
// - per format, a 180 s track of pink noise scanned by TrackScan::measure on this thread:
//   the wall-clock speed (x real time) and the audio measured per second of CPU, all of the
//   process's threads (GStreamer's streaming threads are ours too);
// - 300 short files measured through TrackLeveler, one scan after the other, as a playlist is
//   measured ahead: files a second;
// - a cache hit: TrackLeveler::gainFor of those files in a fresh leveler on the cache just
//   written (its stat, its tags, the lookup); in a cache of 32,767 entries the first lookup,
//   which reads the file, and the store of one more measurement, which appends a line.
//
//   bench_loudness WORK_DIR [ROUNDS]

#include "ProcCpu.h"

#include "loudness/LoudnessCache.h"
#include "loudness/TrackLeveler.h"
#include "loudness/TrackScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double trackSeconds = 180;
constexpr int shortFiles = 300;
constexpr int cacheEntries = 32767;

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Pink noise at about -23 LUFS, encoded as the extension says.
QString makeTrack(const QString& dir, const QString& name, double seconds)
{
    const QString wav = dir + u"/.noise-"_s + QString::number(seconds) + u".wav"_s;
    if (!QFile::exists(wav) &&
        !run(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"16"_s, wav,
                        u"synth"_s, QString::number(seconds), u"pinknoise"_s, u"vol"_s, u"0.25"_s}))
        return {};
    const QString path = dir + u'/' + name;
    const QString suffix = QFileInfo(name).suffix();
    bool made = false;
    if (suffix == u"wav")
        made = QFile::copy(wav, path);
    else if (suffix == u"mp3")
        made = run(u"lame"_s, {u"--silent"_s, u"-b"_s, u"192"_s, wav, path});
    else
        made = run(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, wav, path});
    return made ? path : QString();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

bool waitIdle(TrackLeveler& leveler)
{
    QElapsedTimer since;
    since.start();
    while (!leveler.idle()) {
        if (since.hasExpired(600000))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_loudness WORK_DIR [ROUNDS]\n");
        return 2;
    }
    const QString work = args[1];
    const int rounds = std::max(1, args.value(2, u"3"_s).toInt());
    bool ok = true;

    // The first scan loads GStreamer and its plugins: not part of any figure.
    const QString warm = makeTrack(work, u"warm.wav"_s, 1);
    TrackScan::measure(warm);

    std::printf("| format | file MB | x real time (wall) | minutes of audio per CPU second | "
                "x real time per CPU | loudness LUFS | target |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    const QList<std::pair<const char*, QString>> formats{{"MP3 192 kbit/s", u"noise.mp3"_s},
                                                         {"FLAC", u"noise.flac"_s},
                                                         {"WAV", u"noise.wav"_s},
                                                         {"Ogg Vorbis", u"noise.ogg"_s},
                                                         {"Opus", u"noise.opus"_s},
                                                         {"M4A (AAC)", u"noise.m4a"_s}};
    for (const auto& [label, name] : formats) {
        const QString path = makeTrack(work, name, trackSeconds);
        if (path.isEmpty()) {
            std::printf("| %s | could not be made | | | | | |\n", label);
            ok = false;
            continue;
        }
        QList<double> wall;
        QList<double> cpu;
        TrackScan::Result result;
        for (int r = 0; r < rounds; ++r) {
            const double cpuBefore = cpuSeconds();
            QElapsedTimer timer;
            timer.start();
            result = TrackScan::measure(path);
            wall << timer.nsecsElapsed() / 1e9;
            cpu << cpuSeconds() - cpuBefore;
        }
        const double audio = result.seconds;
        const double speed = audio / median(wall);
        const double perCpu = audio / std::max(median(cpu), 1e-3);
        const bool met = result.outcome == TrackScan::Outcome::Measured && speed >= 50;
        ok = ok && met;
        std::printf("| %s | %.1f | %.0f | %.1f | %.0f | %.2f | >= 50 x: %s |\n", label,
                    QFileInfo(path).size() / 1048576.0, speed, perCpu / 60, perCpu,
                    result.level.loudness.value_or(0), met ? "met" : "MISSED");
    }

    // Short files, one scan after the other through the leveler.
    const QString shortDir = work + u"/short"_s;
    QDir().mkpath(shortDir);
    const QString one = makeTrack(work, u"one.mp3"_s, 2);
    QStringList files;
    for (int k = 0; k < shortFiles; ++k) {
        const QString copy = shortDir + u"/track"_s + QString::number(k) + u".mp3"_s;
        QFile::copy(one, copy);
        files << copy;
    }
    const QString cacheDir = work + u"/cache"_s;
    double scanWall = 0;
    double scanCpu = 0;
    {
        TrackLeveler leveler(cacheDir);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        leveler.measureAhead(files);
        ok = waitIdle(leveler) && ok;
        scanWall = timer.nsecsElapsed() / 1e9;
        scanCpu = cpuSeconds() - cpuBefore;
    }

    // Hits: a fresh leveler on that cache, every file known.
    QList<double> hits;
    int known = 0;
    for (int r = 0; r < rounds; ++r) {
        TrackLeveler leveler(cacheDir);
        QElapsedTimer timer;
        timer.start();
        for (const QString& file : files)
            known += leveler.gainFor(file, -18).has_value() ? 1 : 0;
        hits << timer.nsecsElapsed() / 1e3 / shortFiles;
        ok = ok && leveler.idle();
    }
    ok = ok && known == rounds * shortFiles;

    // The first lookup in a full cache reads its whole file.
    const QString bigDir = work + u"/big"_s;
    QDir().mkpath(bigDir);
    {
        QByteArray text = "{\"vandrel-loudness\":1}\n";
        for (int k = 0; k < cacheEntries; ++k) {
            const QString path = u"/home/user/Music/Some Artist/Some Album/"_s +
                                 QString::number(k) + u" - A Title of a Track.mp3"_s;
            text += QJsonDocument(QJsonObject{{u"path"_s, path},
                                              {u"size"_s, 7340032.0 + k},
                                              {u"modified"_s, 1.7e12 + k},
                                              {u"loudness"_s, -11.25},
                                              {u"peak"_s, -0.3}})
                        .toJson(QJsonDocument::Compact) +
                    '\n';
        }
        QFile file(bigDir + u"/loudness.jsonl"_s);
        ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && ok;
    }
    const double bigMb = QFileInfo(bigDir + u"/loudness.jsonl"_s).size() / 1048576.0;
    QList<double> loads;
    QList<double> stores;
    for (int r = 0; r < rounds; ++r) {
        LoudnessCache cache(bigDir);
        QElapsedTimer timer;
        timer.start();
        ok = !cache.find(u"/nowhere.mp3"_s, {1, 1}) && ok;
        loads << timer.nsecsElapsed() / 1e6;
        timer.restart();
        cache.store(files[r], {1, 1}, {-14.0, -1.0});
        stores << timer.nsecsElapsed() / 1e6;
    }

    std::printf("\n| measured ahead, through TrackLeveler | figure |\n|---|---|\n");
    std::printf("| %d files of 2 s (MP3), one scan after the other: files a second | %.0f |\n",
                shortFiles, shortFiles / scanWall);
    std::printf("| CPU ms per file | %.2f |\n", scanCpu * 1000 / shortFiles);
    std::printf(
        "| cache hit, gainFor of a file measured before (stat, tags, lookup), µs | %.0f |\n",
        median(hits));
    std::printf("| first lookup in a cache of %d entries (%.1f MB, read at once), ms | %.1f |\n",
                cacheEntries, bigMb, median(loads));
    std::printf("| a new measurement stored into that cache (one line appended), ms | %.2f |\n",
                median(stores));
    return ok ? 0 : 1;
}
