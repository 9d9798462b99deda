#include "platform/TextCodec.h"

#include <QStringDecoder>

#include <array>

namespace {

// 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves undefined map to the
// control character of the same number, as Windows itself decodes them.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace

namespace TextCodec {

Encoding encodingOf(QByteArrayView bytes, qsizetype& markSize)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        markSize = 3;
        return Encoding::Bytes;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        markSize = 2;
        return Encoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        markSize = 2;
        return Encoding::Utf16BE;
    }
    markSize = 0;
    return Encoding::Bytes;
}

// The decoders keep a mark at the start: the file's own is skipped before, and one at the
// start of a later line is a character of that line.
QString decodeBytes(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(bytes);
}

QString decodeUtf16(QByteArrayView bytes, Encoding encoding)
{
    QStringDecoder utf16(encoding == Encoding::Utf16BE ? QStringDecoder::Utf16BE
                                                       : QStringDecoder::Utf16LE,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf16(bytes);
    // A surrogate without its partner is no character: UTF-8 could not write it back.
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = text.at(k);
        if (c.isHighSurrogate() && k + 1 < n && text.at(k + 1).isLowSurrogate())
            ++k;
        else if (c.isSurrogate())
            text[k] = QChar::ReplacementCharacter;
    }
    return text;
}

QString decode(const QByteArray& bytes)
{
    qsizetype mark = 0;
    const Encoding encoding = encodingOf(bytes, mark);
    const QByteArrayView view = QByteArrayView(bytes).sliced(mark);
    return encoding == Encoding::Bytes ? decodeBytes(view) : decodeUtf16(view, encoding);
}

QStringList decodeLines(const QByteArray& bytes)
{
    const QString text = decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = text.at(k);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, k - start));
        if (c == u'\r' && k + 1 < n && text.at(k + 1) == u'\n')
            ++k;
        start = k + 1;
    }
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() * 3 + 2;
    bytes.reserve(size);
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace TextCodec
