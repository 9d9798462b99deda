#include "app/CommandLine.h"

#include "locations/EntryLocation.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace CommandLine {

void setUp(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        u"Plays a playlist and announces every track by speech before it plays.\n\n"
        "Audio files, folders, M3U playlists and http addresses given are added to the playlist "
        "in their order; unless a track is playing, the first of them starts. While Vandrel "
        "runs, starting it again hands the files to the running player."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"files"_s,
                                 u"Audio files, folders, playlists or addresses to play."_s,
                                 u"[FILE|PLAYLIST|URL...]"_s);
}

bool asksForText(const QStringList& arguments)
{
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        // Everything after "--" is a file name.
        if (argument == u"--"_s)
            return false;
        for (const QLatin1StringView option :
             {"-h"_L1, "--help"_L1, "-?"_L1, "--help-all"_L1, "-v"_L1, "--version"_L1}) {
            if (argument == option)
                return true;
        }
    }
    return false;
}

QString errorBeforeWindowSystem(const QStringList& arguments)
{
    // What QApplication and its platform plugins take out of argv, with one dash or two.
    static constexpr QLatin1StringView withValue[] = {"platform"_L1,
                                                      "platformpluginpath"_L1,
                                                      "platformtheme"_L1,
                                                      "plugin"_L1,
                                                      "qwindowgeometry"_L1,
                                                      "geometry"_L1,
                                                      "qwindowtitle"_L1,
                                                      "title"_L1,
                                                      "qwindowicon"_L1,
                                                      "icon"_L1,
                                                      "session"_L1,
                                                      "display"_L1,
                                                      "name"_L1,
                                                      "visual"_L1,
                                                      "style"_L1,
                                                      "stylesheet"_L1};
    static constexpr QLatin1StringView alone[] = {
        "reverse"_L1, "testability"_L1, "nograb"_L1,       "dograb"_L1,
        "sync"_L1,    "widgetcount"_L1, "qmljsdebugger"_L1};
    static constexpr QLatin1StringView joined[] = {"qmljsdebugger="_L1, "style="_L1,
                                                   "stylesheet="_L1};
    QStringList left;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        if (k == 0 || argument == u"--"_s || !argument.startsWith(u'-')) {
            if (argument == u"--"_s) {
                left << arguments.sliced(k);
                break;
            }
            left << argument;
            continue;
        }
        const QStringView name = QStringView(argument).sliced(argument.startsWith(u"--"_s) ? 2 : 1);
        const auto is = [name](QLatin1StringView option) { return name == option; };
        if (std::any_of(std::begin(withValue), std::end(withValue), is)) {
            ++k;
            continue;
        }
        if (std::any_of(std::begin(alone), std::end(alone), is) ||
            std::any_of(std::begin(joined), std::end(joined),
                        [name](QLatin1StringView option) { return name.startsWith(option); }))
            continue;
        left << argument;
    }
    QCommandLineParser parser;
    setUp(parser);
    return parser.parse(left) ? QString() : parser.errorText();
}

QStringList locations(const QCommandLineParser& parser, const QByteArrayList& arguments,
                      const QString& workingDir)
{
    QStringList result;
    qsizetype next = 1;
    for (const QString& argument : parser.positionalArguments()) {
        // Qt's text of an argument that is no UTF-8 has lost its bytes; its own bytes are the
        // next argument that reads as that text.
        while (next < arguments.size() && QString::fromLocal8Bit(arguments[next]) != argument)
            ++next;
        if (next < arguments.size())
            result << EntryLocation::absoluteLocation(arguments[next++], workingDir);
        else
            result << EntryLocation::absoluteLocation(argument, workingDir);
    }
    return result;
}

} // namespace CommandLine
