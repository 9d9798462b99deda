// Resident memory over many track changes, as a long show makes them.
//
//   bench_media_memory player [CHANGES [SINK]]
//       Opens CHANGES (2,100) files in turn in one MediaPlayer, each as the sequencer does: open,
//       Play, duck, a few fade-up steps, some music, then the next file.
//   bench_media_memory next [CHANGES [SINK]]
//       The whole program as main() builds it: a playlist of CHANGES + 1 entries, Play, then
//       Next every 150 ms, each an open, an announcement cut short and a duck.
//
// The files alternate between WAV, MP3 and WMA tones made with sox, lame and ffmpeg. SINK is
// a gst-launch description of the output; without it the desktop's default output plays.
// Prints rss_kb_100 and rss_kb_end (VmRSS after 100 and after all changes) and
// growth_kb_per_change past the warm-up.

#include "TestMedia.h"
#include "app/VandrelApp.h"
#include "platform/MediaPlayer.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int WarmUp = 100;

long residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Lets the queued bus messages reach this thread, as the window's event loop does.
void runEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    while (timer.elapsed() < ms);
}

using Change = std::function<bool(int)>;

// Runs the changes and prints the figures.
int measure(int changes, const Change& change)
{
    QTextStream out(stdout);
    long atWarmUp = 0;
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= changes; ++n) {
        if (!change(n)) {
            std::fprintf(stderr, "bench_media_memory: change %d failed\n", n);
            return 1;
        }
        if (n == WarmUp) {
            atWarmUp = residentKb();
            out << "rss_kb_" << WarmUp << '=' << atWarmUp << Qt::endl;
        }
    }
    const long atEnd = residentKb();
    out << "rss_kb_end=" << atEnd << Qt::endl;
    out << "changes=" << changes << Qt::endl;
    out << "growth_kb_per_change=" << double(atEnd - atWarmUp) / (changes - WarmUp) << Qt::endl;
    out << "seconds=" << clock.elapsed() / 1000.0 << Qt::endl;
    return 0;
}

int player(const QStringList& files, int changes, const QString& sink)
{
    MediaPlayer mp(sink);
    return measure(changes, [&](int n) {
        if (!mp.setFileName(files.at(n % files.size())))
            return false;
        mp.Play();
        mp.setVolume(-1300);
        for (long v = -1177; v <= -931; v += 123) {
            runEvents(5);
            mp.setVolume(v);
        }
        runEvents(5);
        return true;
    });
}

int next(const QStringList& files, int changes, const QString& sink)
{
    VandrelApp app(sink);
    app.start();
    runEvents(1000);
    QList<PlaylistEntry> entries;
    for (int n = 0; n <= changes; ++n)
        entries.append({u"Track %1"_s.arg(n), files.at(n % files.size())});
    app.playlist().replaceEntries(entries);
    app.play();
    runEvents(150);
    return measure(changes, [&](int n) {
        app.next();
        runEvents(150);
        return app.state().i() == n;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString mode = args.value(1);
    const int changes = args.size() > 2 ? args.at(2).toInt() : 2100;
    const QString sink = args.value(3);
    if ((mode != u"player" && mode != u"next") || changes <= WarmUp) {
        std::fprintf(stderr,
                     "usage: bench_media_memory player|next [CHANGES [SINK]], CHANGES"
                     " more than %d\n",
                     WarmUp);
        return 2;
    }
    QTemporaryDir dir;
    QStringList files;
    for (const QString& name : {u"a.wav"_s, u"b.mp3"_s, u"c.wma"_s}) {
        files << TestMedia::tone(dir.path(), name, 3.0, u"Artist"_s, u"Title"_s);
        if (files.last().isEmpty()) {
            std::fprintf(stderr, "bench_media_memory: cannot make %s\n", qPrintable(name));
            return 2;
        }
    }
    return mode == u"next" ? next(files, changes, sink) : player(files, changes, sink);
}
