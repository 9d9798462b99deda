#pragma once

#include <QByteArray>
#include <QStringList>

// Text files of the program (playlists, setup files): read as UTF-8 when the bytes are valid
// UTF-8, else as Windows-1252, which older files were written in; written as UTF-8 without a
// byte-order mark, every line ending in CR LF.
namespace TextCodec {

// The text of the bytes; a leading UTF-8 byte-order mark is no part of it.
QString decode(const QByteArray& bytes);

// The lines of the bytes. A line ends at CR LF, CR or LF; the end of the last line gives no
// further empty line, and no bytes give no line.
QStringList decodeLines(const QByteArray& bytes);

// The lines in UTF-8, each followed by CR LF.
QByteArray encodeLines(const QStringList& lines);

} // namespace TextCodec
