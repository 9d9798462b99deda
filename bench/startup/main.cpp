// Memory of the whole program over its first track changes, as a show begins.
//
//   bench_track_memory [CHANGES [SINK]]
//       The program as main() builds it: a playlist of WAV, MP3, FLAC and Ogg tones, Play, then
//       Next every 150 ms (an open, an announcement cut short, a duck) CHANGES (100) times.
//       Prints rss_kb_N and pss_kb_N (VmRSS and the proportional set size) after 10 changes
//       and after all of them. SINK is a gst-launch description of the output; without it the
//       desktop's default output plays.

#include "TestMedia.h"
#include "app/VandrelApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Early = 10;

// A figure of a /proc/self file of "Key:   value kB" lines.
long procKb(const QString& file, const QByteArray& key)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

void print(int changes)
{
    std::printf("rss_kb_%d=%ld\npss_kb_%d=%ld\n", changes, procKb(u"/proc/self/status"_s, "VmRSS"),
                changes, procKb(u"/proc/self/smaps_rollup"_s, "Pss"));
    std::fflush(stdout);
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

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const int changes = args.size() > 1 ? args.at(1).toInt() : 100;
    if (changes <= Early) {
        std::fprintf(stderr, "usage: bench_track_memory [CHANGES [SINK]], CHANGES more than %d\n",
                     Early);
        return 2;
    }
    QTemporaryDir dir;
    QStringList files;
    for (const QString& name : {u"a.wav"_s, u"b.mp3"_s, u"c.flac"_s, u"d.ogg"_s}) {
        files << TestMedia::tone(dir.path(), name, 3.0, u"Artist"_s, u"Title"_s);
        if (files.last().isEmpty()) {
            std::fprintf(stderr, "bench_track_memory: cannot make %s\n", qPrintable(name));
            return 2;
        }
    }
    VandrelApp app(args.value(2));
    app.start();
    runEvents(1000);
    QList<PlaylistEntry> entries;
    for (int n = 0; n <= changes; ++n)
        entries.append({u"Track %1"_s.arg(n), files.at(n % files.size())});
    app.playlist().replaceEntries(entries);
    app.play();
    runEvents(150);
    for (int n = 1; n <= changes; ++n) {
        app.next();
        runEvents(150);
        if (app.state().i() != n) {
            std::fprintf(stderr, "bench_track_memory: change %d failed\n", n);
            return 1;
        }
        if (n == Early || n == changes)
            print(n);
    }
    return 0;
}
