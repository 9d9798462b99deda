#pragma once

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// The lines of a text file, read a piece at a time, so that memory follows the longest line
// and not the size of the file. Lines end at CR LF, CR or LF, as TextCodec::decodeLines has
// them. The encoding is TextCodec's: a UTF-16 byte-order mark makes the file UTF-16, a UTF-8
// mark is skipped, and otherwise each line is UTF-8 when its bytes are valid UTF-8, else
// Windows-1252.
class TextLineReader
{
public:
    // No path comes near this; a longer line means the file is no text file of ours.
    static constexpr qsizetype maxLineBytes = qsizetype(64) * 1024;

    enum class Status
    {
        Line,
        End,
        TooLong, // a line of more than maxLineBytes: reading stops
        Error,   // the device failed: errorString() says why
    };

    explicit TextLineReader(QIODevice& device);

    Status next(QString& line);
    QString errorString() const;
    // After a Line: its bytes when they are no valid UTF-8 (the line holds their Windows-1252
    // reading), so that a file name in an older system's bytes can be kept as it was.
    const std::optional<QByteArray>& undecodedLine() const { return m_undecoded; }

private:
    bool fill();
    qsizetype findLineEnd(qsizetype from) const;
    bool isUnit(qsizetype at, char16_t c) const;

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_started = false;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Bytes;
    qsizetype m_unit = 1;
    QString m_error;
    std::optional<QByteArray> m_undecoded;
};
