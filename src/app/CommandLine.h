#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// vandrel [FILE|PLAYLIST|URL...], --help and --version.
namespace CommandLine {

void setUp(QCommandLineParser& parser);

// True when the arguments ask for --help or --version: they are answered without a display.
bool asksForText(const QStringList& arguments);

// The files, playlists and URLs given, as absolute paths (against workingDir) and URLs, so that
// another process can open them.
QStringList locations(const QCommandLineParser& parser, const QString& workingDir);

} // namespace CommandLine
