// Times the file part of Load PL (PlaylistLoader: read, decode, parse, display names) and
// measures the resident memory it leaves, for an M3U file of 32,767 entries (the most a
// playlist holds), ones of 100,000 and 1,000,000 entries (reading stops at the cap) and a
// 200 MB file of NUL bytes (refused: no line of it is a path). Each file is loaded in a fresh
// process of this program, so the figures of one do not carry over into the next.
//
// Prints per file: the best load time of several, the resident memory before and after the
// load (VmRSS, with the entries still held) and the peak (VmHWM). Fails when the 100,000-entry
// or the 1,000,000-entry file costs more memory than the 32,767-entry one (beyond 1 MB), or
// when the NUL file's load costs more than a few MB.
//
//   bench_files            all three, as a table
//   bench_files FILE N     one load of FILE in this process (used by the table)

#include "BenchEntries.h"
#include "platform/TextFile.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 5;

// A field of /proc/self/status in kB.
long statusKb(const char* field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// One process's part: load the file `runs` times, keep the last result, report.
int loadOnce(const QString& file, qsizetype expected)
{
    const long before = statusKb("VmRSS:");
    double best = std::numeric_limits<double>::max();
    PlaylistLoader::Result kept;
    for (int r = 0; r < runs; ++r) {
        kept = {};
        QElapsedTimer timer;
        timer.start();
        kept = PlaylistLoader::load(file);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    const qsizetype got = kept.ok ? kept.entries.size() : -1;
    std::printf("%.2f %ld %ld %ld %lld\n", best, before, statusKb("VmRSS:"), statusKb("VmHWM:"),
                static_cast<long long>(got));
    return got == expected ? 0 : 1;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Figures
{
    double ms = 0;
    long beforeKb = 0, afterKb = 0, peakKb = 0;
    bool ok = false;
};

Figures measure(const QString& self, const QString& file, qsizetype expected)
{
    QProcess child;
    child.start(self, {file, QString::number(expected)});
    Figures f;
    if (!child.waitForFinished(120000))
        return f;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5)
        return f;
    f.ms = fields[0].toDouble();
    f.beforeKb = fields[1].toLong();
    f.afterKb = fields[2].toLong();
    f.peakKb = fields[3].toLong();
    f.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3)
        return loadOnce(args[1], args[2].toLongLong());

    QTemporaryDir dir;
    const QString capped = dir.filePath(u"32767.m3u"_s);
    const QString large = dir.filePath(u"100000.m3u"_s);
    const QString huge = dir.filePath(u"1000000.m3u"_s);
    const QString zeros = dir.filePath(u"zeros.m3u"_s);
    if (!dir.isValid() || !writeFile(capped, M3uFormat::write(makeEntries(maxEntries))) ||
        !writeFile(large, M3uFormat::write(makeEntries(100000))) ||
        !writeFile(huge, M3uFormat::write(makeEntries(1000000))) ||
        !writeFile(zeros, QByteArray(200 * 1024 * 1024, '\0'))) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }

    const QString self = QCoreApplication::applicationFilePath();
    struct Row
    {
        const char* name;
        QString file;
        qsizetype expected;
        Figures f;
    };
    Row rows[] = {{"32,767 entries", capped, maxEntries, {}},
                  {"100,000 entries", large, maxEntries, {}},
                  {"1,000,000 entries", huge, maxEntries, {}},
                  {"200 MB of NUL", zeros, -1, {}}};
    std::printf("%-18s %10s %10s %12s %12s %12s %10s\n", "M3U load", "size MB", "time ms",
                "RSS before MB", "after MB", "peak MB", "growth MB");
    bool ok = true;
    for (Row& row : rows) {
        row.f = measure(self, row.file, row.expected);
        ok = ok && row.f.ok;
        std::printf("%-18s %10.1f %10.2f %12.1f %12.1f %12.1f %10.1f\n", row.name,
                    QFile(row.file).size() / 1048576.0, row.f.ms, row.f.beforeKb / 1024.0,
                    row.f.afterKb / 1024.0, row.f.peakKb / 1024.0,
                    (row.f.afterKb - row.f.beforeKb) / 1024.0);
    }
    const auto cost = [](const Row& row) { return row.f.peakKb - row.f.beforeKb; };
    for (const Row& row : {rows[1], rows[2]}) {
        if (cost(row) > cost(rows[0]) + 1024) {
            std::fprintf(stderr, "%s cost more than the cap allows\n", row.name);
            ok = false;
        }
    }
    if (cost(rows[3]) > 4 * 1024) {
        std::fprintf(stderr, "the refused file cost %ld kB\n", cost(rows[3]));
        ok = false;
    }
    return ok ? 0 : 1;
}
