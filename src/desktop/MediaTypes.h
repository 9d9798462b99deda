#pragma once

#include <QString>
#include <QStringList>

// The kinds of files and addresses the player opens, as the desktop names them.

// The MIME types of the audio files that are added to the playlist, and of playlists.
QStringList supportedMimeTypes();

// "file", and the streams that the media player plays: "http" and "https".
QStringList supportedUriSchemes();
