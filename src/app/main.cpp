/*
 * Starts the program in stages, from the least to the most it needs: a text answer without a
 * display, argument errors found before the window system, then the QApplication. With the
 * arguments parsed, it tries to claim the session's single-player name; if that is taken, its
 * locations go to the running player and this process normally ends. Otherwise it builds the
 * player and queues the first files and the broadcast, so both run inside the event loop that exec
 * starts.
 */
#include "ProgramInfo.h"
#include "app/CommandLine.h"
#include "app/VandrelApp.h"
#include "app/WindowSystemEnvironment.h"
#include "desktop/InstanceService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int badCommandLine(const QString& error)
{
    std::fprintf(stderr, "vandrel: %s\nTry 'vandrel --help' for more information.\n",
                 qUtf8Printable(error));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(u"Vandrel"_s);
    QCoreApplication::setApplicationVersion(ProgramInfo::version);
    // Gathered by hand because QCoreApplication::arguments() gives nothing until an application
    // object exists.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    if (CommandLine::asksForText(arguments)) {
        // Text only: no display is opened, so it works where there is none.
        QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        CommandLine::setUp(parser);
        // For the help and version options process() prints and exits by itself, so the return
        // below is reached only without them.
        parser.process(core);
        return 0;
    }
    // Before the window system, which cannot start without a display.
    if (const QString error = CommandLine::errorBeforeWindowSystem(arguments); !error.isEmpty())
        return badCommandLine(error);

    WindowSystemEnvironment environment;
    QApplication app(argc, argv);
    environment.started();
    QApplication::setDesktopFileName(u"vandrel"_s);
    QCommandLineParser parser;
    CommandLine::setUp(parser);
    // parse() reports an error instead of exiting as process() would, so the message and exit
    // status come from badCommandLine.
    if (!parser.parse(QApplication::arguments()))
        return badCommandLine(parser.errorText());
    const CommandLine::Broadcast broadcast = CommandLine::broadcast(parser);
    if (!broadcast.error.isEmpty()) {
        std::fprintf(stderr, "vandrel: %s\n", qUtf8Printable(broadcast.error));
        return 1;
    }
    // The parser holds the password now; others reading our command line no longer see it.
    CommandLine::hidePassword(argc, argv);
    // argv as QApplication has left it, without the options it took.
    QByteArrayList rawArguments;
    for (int k = 0; k < argc; ++k)
        rawArguments << QByteArray(argv[k]);
    const QStringList locations = CommandLine::locations(parser, rawArguments, QDir::currentPath());

    InstanceService instance;
    if (instance.claimSessionBus() == InstanceService::Claim::Taken) {
        const InstanceService::HandOver handed =
            InstanceService::handOver(QDBusConnection::sessionBus(), locations);
        // Gone is the one outcome that falls through: the name's holder has left, so this start
        // becomes a player itself, without the name.
        if (handed.outcome != InstanceService::HandOver::Outcome::Gone) {
            if (!handed.message.isEmpty())
                std::fprintf(stderr, "vandrel: %s\n", qUtf8Printable(handed.message));
            if (broadcast.target)
                std::fprintf(stderr, "vandrel: Vandrel runs already; start its broadcast from its "
                                     "window.\n");
            return handed.outcome == InstanceService::HandOver::Outcome::Opened ? 0 : 1;
        }
    }

    VandrelApp vandrel;
    vandrel.start();
    instance.setOpenHandler(
        [&vandrel](const QStringList& handed, const InstanceService::Answer& answer) {
            vandrel.raiseWindow();
            if (handed.isEmpty())
                answer({});
            else
                vandrel.open(handed, IPlaybackControl::OpenMode::PlayUnlessPlaying, answer);
        });
    if (!locations.isEmpty()) {
        // Posted to the same object before the broadcast below, so the files are opened first. The
        // locations are copied; the broadcast is captured by reference, which holds because main's
        // locals last until exec returns.
        QMetaObject::invokeMethod(
            &vandrel,
            [&vandrel, locations] {
                vandrel.open(locations, IPlaybackControl::OpenMode::PlayUnlessPlaying);
            },
            Qt::QueuedConnection);
    }
    if (broadcast.target) {
        QMetaObject::invokeMethod(
            &vandrel, [&vandrel, &broadcast] { vandrel.broadcastTo(*broadcast.target); },
            Qt::QueuedConnection);
    }
    return QApplication::exec();
}
