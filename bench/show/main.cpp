// CPU while a crossfade runs: the ending track fading out, the next one ducked under its
// announcement, and the voice speaking, all at once, in the real program (VandrelApp on the
// desktop's default output). Beside it, gst-launch-1.0 playbin plays one of the same files
// over the same seconds, measured once it is already playing. Run it inside
// tests/e2e/desktop-session (bench/run does, through bench/show/run), so both play into the same
// null sink.
//
//   bench_crossfade [ROUNDS]
//
// Prints, per round, the seconds measured and the CPU share of both programs, then the median
// ratio Vandrel / gst-launch as "ratio=". CPU is utime + stime of all threads from /proc, in
// clock ticks of 10 ms; each window lasts the announcement, about fifteen seconds.

#include "EventWait.h"
#include "ProcCpu.h"
#include "TestMedia.h"
#include "app/VandrelApp.h"
#include "platform/ISpeechCharacter.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int PollMs = 50;

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return ::waitUntil(done, timeoutMs, PollMs);
}

void idle(int ms)
{
    waitUntil([] { return false; }, ms);
}

struct Share
{
    double seconds = 0;
    double cpu = 0;
    double percent() const { return seconds > 0 ? 100 * cpu / seconds : 0; }
};

struct Round
{
    Share vandrel;
    Share gst;
};

// gst-launch plays the long file from before Vandrel's Play on, so it is well past its start
// when the crossfade from the first file into the second begins; both are measured from then
// until the voice has fallen silent.
Round round(VandrelApp& app, const QString& first, const QString& second, const QString& gstFile)
{
    Round r;
    QProcess gst;
    gst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gst.start(u"gst-launch-1.0"_s,
              {u"-q"_s, u"playbin"_s, u"uri="_s + QUrl::fromLocalFile(gstFile).toString()});
    if (!gst.waitForStarted())
        return r;
    const QString gstPid = QString::number(gst.processId());
    const QString self = QString::number(getpid());

    ShowSettings& settings = app.settings();
    app.playlist().replaceEntries({{u"A - First"_s, first}, {u"B - Second"_s, second}});
    SettingsValues values = settings.values();
    values.crossfade = true;
    values.cross = u"25"_s;
    values.text1 = u"Und jetzt kommt, nach einer kleinen Pause und mit den besten Grüßen "
                   "an alle, die heute Abend zuhören, ganz besonders an die Nachtschicht "
                   "im Krankenhaus und an alle Fernfahrer auf der Autobahn,"_s;
    values.text2 = u"mit dem super Titel, den sich so viele von euch gewünscht haben, "
                   "und der jetzt endlich läuft, nämlich"_s;
    settings.setValues(values);
    app.play();
    if (waitUntil([&] { return app.state().i() == 1; }, 90000)) {
        idle(200);
        const double v0 = cpuSeconds(self);
        const double g0 = cpuSeconds(gstPid);
        QElapsedTimer wall;
        wall.start();
        waitUntil([&] { return app.speech().Status() == 0; }, 24000);
        const double seconds = wall.elapsed() / 1000.0;
        r.vandrel = {seconds, cpuSeconds(self) - v0};
        r.gst = {seconds, cpuSeconds(gstPid) - g0};
    }
    app.stop();
    gst.kill();
    gst.waitForFinished();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString first = TestMedia::tone(dir.path(), u"first.mp3"_s, 60, {}, {}, 440);
    const QString second = TestMedia::tone(dir.path(), u"second.mp3"_s, 60, {}, {}, 660);
    const QString gstFile = TestMedia::tone(dir.path(), u"long.mp3"_s, 120, {}, {}, 440);
    if (first.isEmpty() || second.isEmpty() || gstFile.isEmpty()) {
        std::fprintf(stderr, "bench_crossfade: cannot make the MP3 files (sox, lame)\n");
        return 2;
    }

    VandrelApp app;
    app.start();
    std::vector<double> ratios;
    for (int n = 1; n <= rounds; ++n) {
        const Round r = round(app, first, second, gstFile);
        if (r.vandrel.seconds <= 0 || r.gst.cpu < 0) {
            std::fprintf(stderr, "bench_crossfade: the crossfade did not begin\n");
            return 1;
        }
        const double ratio = r.gst.cpu > 0 ? r.vandrel.cpu / r.gst.cpu : 0;
        std::printf("round=%d seconds=%.2f vandrel_cpu_percent=%.2f gst_cpu_percent=%.2f "
                    "ratio=%.2f\n",
                    n, r.vandrel.seconds, r.vandrel.percent(), r.gst.percent(), ratio);
        std::fflush(stdout);
        ratios.push_back(ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio=%.2f target<=2.3\n", ratios[ratios.size() / 2]);
    return 0;
}
