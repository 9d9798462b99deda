#include "platform/TextLineReader.h"

#include <QIODevice>

namespace {

constexpr qsizetype chunkSize = qsizetype(64) * 1024;

} // namespace

TextLineReader::TextLineReader(QIODevice& device) : m_device(device) {}

QString TextLineReader::errorString() const
{
    return m_error;
}

// Appends the next chunk of the device, dropping what has been handed out already. False at
// the end of the data or on a failure.
bool TextLineReader::fill()
{
    if (m_atEnd)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + chunkSize);
    const qint64 got = m_device.read(m_buffer.data() + had, chunkSize);
    m_buffer.resize(had + std::max<qint64>(got, 0));
    if (got < 0) {
        m_error = m_device.errorString();
        m_atEnd = true;
        return false;
    }
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

bool TextLineReader::isUnit(qsizetype at, char16_t c) const
{
    if (m_unit == 1)
        return m_buffer.at(at) == char(c);
    const char lo = m_buffer.at(m_encoding == TextCodec::Encoding::Utf16LE ? at : at + 1);
    const char hi = m_buffer.at(m_encoding == TextCodec::Encoding::Utf16LE ? at + 1 : at);
    return lo == char(c) && hi == 0;
}

// Position of the next CR or LF at or after from, -1 when the buffer holds none.
qsizetype TextLineReader::findLineEnd(qsizetype from) const
{
    const qsizetype last = m_buffer.size() - m_unit;
    for (qsizetype k = from; k <= last; k += m_unit) {
        if (isUnit(k, u'\n') || isUnit(k, u'\r'))
            return k;
    }
    return -1;
}

TextLineReader::Status TextLineReader::next(QString& line)
{
    if (!m_started) {
        m_started = true;
        while (m_buffer.size() < 3 && fill()) {
        }
        qsizetype mark = 0;
        m_encoding = TextCodec::encodingOf(m_buffer, mark);
        m_unit = m_encoding == TextCodec::Encoding::Bytes ? 1 : 2;
        m_pos = mark;
    }
    // Bytes after m_pos known to hold no line end; fill() keeps them at the front.
    qsizetype scanned = 0;
    for (;;) {
        const qsizetype end = findLineEnd(m_pos + scanned);
        if (end < 0 && !m_atEnd) {
            if (m_buffer.size() - m_pos > maxLineBytes)
                return Status::TooLong;
            scanned = m_buffer.size() - m_pos;
            scanned -= scanned % m_unit;
            fill();
            continue;
        }
        const qsizetype stop = end >= 0 ? end : m_buffer.size();
        if (stop - m_pos > maxLineBytes)
            return Status::TooLong;
        if (!m_error.isEmpty())
            return Status::Error;
        if (end < 0 && stop == m_pos)
            return Status::End;
        const QByteArrayView bytes = QByteArrayView(m_buffer).sliced(m_pos, stop - m_pos);
        line =
            m_unit == 1 ? TextCodec::decodeBytes(bytes) : TextCodec::decodeUtf16(bytes, m_encoding);
        m_undecoded.reset();
        if (m_unit == 1 && !bytes.isValidUtf8())
            m_undecoded = bytes.toByteArray();
        if (end < 0) {
            m_pos = m_buffer.size();
            return Status::Line;
        }
        m_pos = end + m_unit;
        // A CR LF pair may be split between two chunks.
        if (isUnit(end, u'\r')) {
            while (m_pos + m_unit > m_buffer.size() && fill()) {
            }
            if (m_pos + m_unit <= m_buffer.size() && isUnit(m_pos, u'\n'))
                m_pos += m_unit;
        }
        return Status::Line;
    }
}
