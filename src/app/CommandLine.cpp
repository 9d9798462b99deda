#include "app/CommandLine.h"

#include "locations/EntryLocation.h"
#include "ui/AddressPassword.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QString broadcastOption = u"broadcast"_s;
const QString passwordFileOption = u"broadcast-password-file"_s;

// Cuts the password and its colon out of the address in place; the bytes freed at its end
// become NULs, as the argument area must keep its length.
void cutPassword(char* argument, std::size_t offset)
{
    const std::size_t length = std::strlen(argument);
    const auto span = AddressPassword::span(std::string_view(argument + offset, length - offset));
    if (!span)
        return;
    char* const from = argument + offset + span->first;
    char* const to = argument + offset + span->second;
    const std::size_t rest = argument + length - to;
    std::memmove(from, to, rest);
    std::memset(from + rest, 0, to - from);
}

} // namespace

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
    parser.addOption({broadcastOption,
                      u"Broadcasts the show to an Icecast server as soon as the player is up, "
                      "for example icecast://source:hackme@localhost:8000/live."_s,
                      u"ADDRESS"_s});
    parser.addOption({passwordFileOption,
                      u"Reads the broadcast's password from the first line of this file, so that "
                      "it is not on the command line."_s,
                      u"PATH"_s});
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

Broadcast broadcast(const QCommandLineParser& parser)
{
    Broadcast result;
    if (!parser.isSet(broadcastOption)) {
        if (parser.isSet(passwordFileOption))
            result.error = u"--broadcast-password-file needs --broadcast ADDRESS."_s;
        return result;
    }
    QString error;
    const QString address = parser.value(broadcastOption);
    std::optional<IcecastTarget> target = IcecastAddress::parse(address, &error);
    if (!target) {
        // The refusal may quote the address; its password stays out of the message.
        result.error = u"--broadcast: "_s +
                       error.replace(address, AddressPassword::cut(address))
                           .replace(address.trimmed(), AddressPassword::cut(address.trimmed()));
        return result;
    }
    if (parser.isSet(passwordFileOption)) {
        const QString path = parser.value(passwordFileOption);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error =
                u"The password file %1 cannot be read: %2."_s.arg(path, file.errorString());
            return result;
        }
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        target->password = QString::fromUtf8(line);
    }
    result.target = std::move(target);
    return result;
}

void hidePassword(int argc, char** argv)
{
    const std::string_view option = "--broadcast";
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument == "--")
            return;
        if (argument == option && k + 1 < argc)
            cutPassword(argv[++k], 0);
        else if (argument.starts_with(option) && argument.size() > option.size() &&
                 argument[option.size()] == '=')
            cutPassword(argv[k], option.size() + 1);
    }
}

} // namespace CommandLine
