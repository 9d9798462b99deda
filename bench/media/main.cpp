// Resident memory of the media player over many track changes, as a long show makes them.
//
//   bench_media_memory [CHANGES [SINK]]
//       Opens CHANGES (2,100) files in turn in one MediaPlayer, each as the sequencer does: open,
//       Play, duck, a few fade-up steps, some music, then the next file. The files alternate
//       between WAV, MP3 and WMA tones made with sox, lame and ffmpeg. SINK is a gst-launch
//       description of the output; without it the desktop's default output plays. Prints
//       rss_kb_100 and rss_kb_end (VmRSS after 100 and after all changes) and
//       growth_kb_per_change past the warm-up.

#include "TestMedia.h"
#include "platform/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int changes = args.size() > 1 ? args.at(1).toInt() : 2100;
    const QString sink = args.size() > 2 ? args.at(2) : QString();
    if (changes <= WarmUp) {
        std::fprintf(stderr, "bench_media_memory: CHANGES must be more than %d\n", WarmUp);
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

    MediaPlayer mp(sink);
    QTextStream out(stdout);
    long atWarmUp = 0;
    QElapsedTimer clock;
    clock.start();
    for (int change = 1; change <= changes; ++change) {
        if (!mp.setFileName(files.at(change % files.size()))) {
            std::fprintf(stderr, "bench_media_memory: open %d failed\n", change);
            return 1;
        }
        mp.Play();
        mp.setVolume(-1300);
        for (long v = -1177; v <= -931; v += 123) {
            runEvents(5);
            mp.setVolume(v);
        }
        runEvents(5);
        if (change == WarmUp) {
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
