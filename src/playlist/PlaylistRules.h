#pragma once

#include <QString>
#include <QStringView>

// Display names and the artist/title split of a display name. Pure text rules: no file is
// looked at.

// Positions and counts of the playlist are signed 16-bit numbers.
inline constexpr int maxEntries = 32767;

// Why `refused` of `offered` files were not added: the playlist already held maxEntries.
QString playlistFullText(qsizetype refused, qsizetype offered);

// The folder separator that friendly splits at: the platform's own.
#ifdef Q_OS_WIN
inline constexpr char16_t folderSeparator = u'\\';
#else
inline constexpr char16_t folderSeparator = u'/';
#endif

// The display name of a path: its file name without its extension ("song.flac" and "song.mp3"
// give "song"; a name without an extension stays whole). A path without a folder separator is
// all file name; where "\" is no separator it still ends the folder of a path that has no "/"
// (written on Windows). A file:// or http(s):// address gives its percent-decoded file name,
// or its host when it names no file.
QString friendly(const QString& filename);

// True when the text holds a CR or an LF: no line of a playlist or setup file can hold it.
bool hasLineBreak(QStringView text);
// The text for a message: every line break shown as one visible arrow.
QString shownText(QString text);

// Everything before the first dash minus the character just before it; empty without a dash.
QString artist(const QString& name);

// Everything after the last dash minus the character just after it; empty without a dash.
QString title(const QString& name);
