#pragma once

#include <QByteArray>
#include <QStringList>

// Text files of the program (playlists, setup files): read as UTF-8 when the bytes are valid
// UTF-8, else as Windows-1252, which older files were written in; as UTF-16 when they begin
// with its byte-order mark (Notepad's "Unicode"); written as UTF-8 without a byte-order mark,
// every line ending in CR LF.
namespace TextCodec {

enum class Encoding
{
    Bytes, // UTF-8 where valid, else Windows-1252
    Utf16LE,
    Utf16BE,
};

// The encoding that the first bytes of a file announce, and the size of their byte-order mark
// (0 without one).
Encoding encodingOf(QByteArrayView bytes, qsizetype& markSize);
// Bytes without a mark: UTF-8 when valid, else Windows-1252.
QString decodeBytes(QByteArrayView bytes);
QString decodeUtf16(QByteArrayView bytes, Encoding encoding);

// The text of the bytes; a leading byte-order mark is no part of it.
QString decode(const QByteArray& bytes);

// The lines of the bytes. A line ends at CR LF, CR or LF; the end of the last line gives no
// further empty line, and no bytes give no line.
QStringList decodeLines(const QByteArray& bytes);

// The lines in UTF-8, each followed by CR LF.
QByteArray encodeLines(const QStringList& lines);

} // namespace TextCodec
