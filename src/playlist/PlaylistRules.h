#pragma once

#include <QString>

// Display names and the artist/title split of a display name. Pure text rules: no file is
// looked at.

// Positions and counts of the playlist are signed 16-bit numbers.
inline constexpr int maxEntries = 32767;

// The folder separator that friendly splits at: the platform's own.
#ifdef Q_OS_WIN
inline constexpr char16_t folderSeparator = u'\\';
#else
inline constexpr char16_t folderSeparator = u'/';
#endif

// The text behind the last folder separator minus its last four characters; empty when there
// is no separator or nothing is left.
QString friendly(const QString& filename);

// Everything before the first dash minus the character just before it; empty without a dash.
QString artist(const QString& name);

// Everything after the last dash minus the character just after it; empty without a dash.
QString title(const QString& name);
