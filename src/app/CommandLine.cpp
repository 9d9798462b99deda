#include "app/CommandLine.h"

#include "locations/EntryLocation.h"

#include <QCommandLineParser>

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
