#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

// vandrel [FILE|PLAYLIST|URL...], --help and --version.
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

} // namespace CommandLine
