// Times the file part of Save PL, Load PL, Save Setup and Load Setup for a playlist of 3,277
// and one of 32,767 entries: encoding, decoding, parsing, display names and the file itself
// (written through a temporary file and renamed, read whole). Filling the visible list is the
// settings window's part and is not measured here.
//
// Prints the best of several runs per step, in milliseconds, and the ratio of the larger to
// the smaller playlist, which should be about 10.

#include "BenchEntries.h"
#include "platform/TextFile.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistRules.h"
#include "settings/SetupFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 7;

double bestMs(const std::function<void()>& step)
{
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        step();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

struct Times
{
    double m3uSave, m3uLoad, setupSave, setupLoad;
};

Times measure(const QString& dir, int n, bool& ok)
{
    auto require = [&ok](bool done, const char* what) {
        if (!done) {
            std::fprintf(stderr, "failed: %s\n", what);
            ok = false;
        }
    };
    const QList<PlaylistEntry> entries = makeEntries(n);
    const QString m3u = dir + u"/bench.m3u"_s;
    const QString vdl = dir + u"/bench.vdl"_s;
    Times t{};

    t.m3uSave = bestMs(
        [&] { require(TextFile::write(m3u, M3uFormat::write(entries)).isEmpty(), "M3U save"); });
    t.m3uLoad = bestMs([&] {
        const TextFile::ReadResult file = TextFile::read(m3u);
        require(file.ok && M3uFormat::read(file.bytes).entries.size() == n, "M3U load");
    });

    t.setupSave = bestMs([&] {
        SetupFormat::Values v{.settings = {.cross = u"3"_s,
                                           .jingle = u"3"_s,
                                           .fadeUp = u"1"_s,
                                           .gain = u"13"_s,
                                           .browsePath = u"/home/user/Music/"_s,
                                           .text1 = u"Und jetzt kommt"_s,
                                           .text2 = u"mit dem super Titel"_s}};
        v.paths.reserve(entries.size());
        for (const PlaylistEntry& e : entries)
            v.paths.append(e.path);
        const SetupFormat::WriteResult w = SetupFormat::write(v);
        require(w.badField.isEmpty() && TextFile::write(vdl, w.bytes).isEmpty(), "setup save");
    });
    t.setupLoad = bestMs([&] {
        const TextFile::ReadResult file = TextFile::read(vdl);
        const SetupFormat::ReadResult r = SetupFormat::read(file.bytes, SettingsValues{});
        QList<PlaylistEntry> loaded;
        loaded.reserve(r.data.paths.size());
        for (const QString& path : r.data.paths)
            loaded.append({friendly(path), path});
        require(file.ok && loaded.size() == n, "setup load");
    });
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    bool ok = true;
    const Times small = measure(dir.path(), 3277, ok);
    const Times large = measure(dir.path(), maxEntries, ok);

    std::printf("%-12s %12s %12s %8s\n", "step (ms)", "3,277", "32,767", "ratio");
    auto row = [](const char* name, double a, double b) {
        std::printf("%-12s %12.2f %12.2f %8.1f\n", name, a, b, b / a);
    };
    row("M3U save", small.m3uSave, large.m3uSave);
    row("M3U load", small.m3uLoad, large.m3uLoad);
    row("setup save", small.setupSave, large.setupSave);
    row("setup load", small.setupLoad, large.setupLoad);
    return ok ? 0 : 1;
}
