// CPU while a crossfade runs: the ending track fading out, the next one ducked under its
// announcement, and the voice speaking, all at once, in the real program (VandrelApp on the
// desktop's default output). Beside it, gst-launch-1.0 playbin plays one of the same files
// for the same number of seconds, measured once it is already playing. Run it inside
// tests/e2e/desktop-session (bench/show/run does), so both play into the same null sink.
//
//   bench_crossfade [ROUNDS]
//
// Prints, per round, the seconds measured and the CPU share of both programs, then the median
// ratio Vandrel / gst-launch as "ratio=". CPU is utime + stime of all threads from /proc, in
// clock ticks of 10 ms; each window lasts the announcement, about six seconds.

#include "TestMedia.h"
#include "app/VandrelApp.h"
#include "platform/ISpeechCharacter.h"
#include "settings/frmSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double cpuSeconds(const QString& pid)
{
    QFile stat(u"/proc/"_s + pid + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.hasExpired(timeoutMs))
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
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

// The crossfade from the first file into the second, measured while the voice speaks.
Share vandrel(VandrelApp& app, const QString& first, const QString& second)
{
    frmSetup* setup = app.setupWindow();
    setup->replaceEntries({{u"A - First"_s, first}, {u"B - Second"_s, second}});
    setup->setCrossfadeOn(true);
    setup->txtCross->setText(u"10"_s);
    setup->txt1->setText(u"Und jetzt kommt, nach einer kleinen Pause und mit den besten "
                         "Grüßen an alle, die zuhören,"_s);
    app.window().i = -1;
    app.play();
    Share share;
    if (!waitUntil([&] { return app.window().i == 1; }, 60000))
        return share;
    idle(200);
    const QString self = QString::number(getpid());
    const double cpu0 = cpuSeconds(self);
    QElapsedTimer wall;
    wall.start();
    waitUntil([&] { return app.window().spk.Status() == 0; }, 9000);
    share.seconds = wall.elapsed() / 1000.0;
    share.cpu = cpuSeconds(self) - cpu0;
    app.stop();
    return share;
}

Share gstLaunch(const QString& file, double seconds)
{
    QProcess gst;
    gst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gst.start(u"gst-launch-1.0"_s,
              {u"-q"_s, u"playbin"_s, u"uri="_s + QUrl::fromLocalFile(file).toString()});
    Share share;
    if (!gst.waitForStarted())
        return share;
    idle(1500);
    const QString pid = QString::number(gst.processId());
    const double cpu0 = cpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    idle(static_cast<int>(seconds * 1000));
    share.seconds = wall.elapsed() / 1000.0;
    share.cpu = cpuSeconds(pid) - cpu0;
    gst.kill();
    gst.waitForFinished();
    return share;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString first = TestMedia::tone(dir.path(), u"first.mp3"_s, 40, {}, {}, 440);
    const QString second = TestMedia::tone(dir.path(), u"second.mp3"_s, 40, {}, {}, 660);
    if (first.isEmpty() || second.isEmpty()) {
        std::fprintf(stderr, "bench_crossfade: cannot make the MP3 files (sox, lame)\n");
        return 2;
    }

    VandrelApp app;
    app.start();
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const Share v = vandrel(app, first, second);
        if (v.seconds <= 0) {
            std::fprintf(stderr, "bench_crossfade: the crossfade did not begin\n");
            return 1;
        }
        const Share g = gstLaunch(first, v.seconds);
        const double ratio = g.cpu > 0 ? v.cpu / v.seconds / (g.cpu / g.seconds) : 0;
        std::printf("round=%d seconds=%.2f vandrel_cpu_percent=%.2f gst_cpu_percent=%.2f "
                    "ratio=%.2f\n",
                    round, v.seconds, v.percent(), g.percent(), ratio);
        std::fflush(stdout);
        ratios.push_back(ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio=%.2f target<=2.3\n", ratios[ratios.size() / 2]);
    return 0;
}
