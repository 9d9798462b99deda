#pragma once

#include "platform/IcecastAddress.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

#include <optional>

// vandrel [FILE|PLAYLIST|URL...], --broadcast ADDRESS, --broadcast-password-file PATH, --help and
// --version.
namespace CommandLine {

void setUp(QCommandLineParser& parser);

// True when the arguments ask for --help or --version: they are answered without a display.
bool asksForText(const QStringList& arguments);

// Why the arguments are no command line of ours (QCommandLineParser's text), or empty, found
// before the window system has taken its own options: those are let through here.
QString errorBeforeWindowSystem(const QStringList& arguments);

// The files, playlists and URLs given, in their order, as absolute paths (against workingDir)
// and URLs, so that another process can open them. arguments are the program's own bytes
// (argv, the program first), which keep a file name that is no UTF-8 (EntryLocation::location).
QStringList locations(const QCommandLineParser& parser, const QByteArrayList& arguments,
                      const QString& workingDir);

struct Broadcast
{
    // Where to broadcast from the start; nullopt when not asked or refused.
    std::optional<IcecastTarget> target;
    // Why it was refused, for the user.
    QString error;
};

// The broadcast the options ask for: the address of --broadcast, its password from the address
// or from the first line of --broadcast-password-file's file.
Broadcast broadcast(const QCommandLineParser& parser);

// Takes the password out of the --broadcast address in the program's own argv, so that the
// process's command line as others see it no longer holds it.
void hidePassword(int argc, char** argv);

} // namespace CommandLine
