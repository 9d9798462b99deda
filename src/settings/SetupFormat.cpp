#include "settings/SetupFormat.h"

#include "ProgramInfo.h"
#include "platform/TextCodec.h"
#include "platform/VoiceList.h"
#include "playlist/PlaylistRules.h"
#include "settings/SettingsNumbers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The 9th character of a line as a digit, or -1.
int digitAt9(const QStringList& lines, qsizetype k)
{
    if (k >= lines.size() || lines.at(k).size() < 9)
        return -1;
    const QChar c = lines.at(k).at(8);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

// The rest of line k from character `from` (counted from 1). A line that ends just before that
// character gives empty text; a shorter line, or none, gives nothing.
std::optional<QString> valueFrom(const QStringList& lines, qsizetype k, qsizetype from)
{
    if (k >= lines.size() || lines.at(k).size() < from - 1)
        return std::nullopt;
    return lines.at(k).sliced(from - 1);
}

std::optional<QString> wholeNumberFrom(const QStringList& lines, qsizetype k, qsizetype from)
{
    const auto text = valueFrom(lines, k, from);
    if (!text)
        return std::nullopt;
    const auto v = SettingsNumbers::toInt32(*text);
    if (!v)
        return std::nullopt;
    return QString::number(*v);
}

std::optional<int> trackCount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int n = t.toInt();
    if (n > maxEntries)
        return std::nullopt;
    return n;
}

// The lines after the format's last one, from line k on.
void readExtensions(const QStringList& lines, qsizetype k, SetupFormat::Loaded& d)
{
    for (; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (line.startsWith("Voice="_L1)) {
            d.voice = line.sliced(6);
        } else if (line.startsWith("Crossfade="_L1)) {
            d.crossfade = line.sliced(10).trimmed() == u"1"_s;
        } else if (line.startsWith("JingleCount="_L1)) {
            bool ok = false;
            const qsizetype n = line.sliced(12).toLongLong(&ok);
            const qsizetype taken = ok && n > 0 ? std::min(n, lines.size() - k - 1) : 0;
            d.jingles = lines.sliced(k + 1, taken);
            k += taken;
        } else if (line.startsWith("NoAnnounce="_L1)) {
            QList<int> marks;
            for (const QStringView part : QStringView(line).sliced(11).split(u',')) {
                bool ok = false;
                const int index = part.toInt(&ok);
                if (ok && index >= 0 && index < d.paths.size())
                    marks.append(index);
            }
            std::sort(marks.begin(), marks.end());
            marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
            d.noAnnounce = marks;
        }
    }
}

SetupFormat::ReadResult failure(SetupFormat::ReadError error, QString reason = {})
{
    return {error, std::move(reason), {}};
}

} // namespace

namespace SetupFormat {

ReadResult read(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return failure(ReadError::Empty);
    const QStringList lines = TextCodec::decodeLines(bytes);

    const int format = digitAt9(lines, 1);
    if (format < 0)
        return failure(ReadError::BadFormat,
                       u"It is not a Vandrel setup file: its second line holds no format "
                       "version."_s);
    if (format > formatVersion)
        return failure(ReadError::Newer);
    qsizetype k = 2;
    if (format == 2) {
        const int major = digitAt9(lines, 2);
        if (major < 0)
            return failure(ReadError::BadFormat, u"Its third line holds no program version."_s);
        if (major > ProgramInfo::majorVersion)
            return failure(ReadError::Newer);
        ++k;
    }
    k += 2;

    const auto numTracks = valueFrom(lines, k, 11);
    if (!numTracks)
        return failure(ReadError::BadFormat, u"Its track count is missing."_s);
    const auto n = trackCount(*numTracks);
    if (!n)
        return failure(ReadError::BadFormat,
                       u"Its track count \"%1\" is not a whole number from 0 to %2."_s.arg(
                           *numTracks, QString::number(maxEntries)));
    ++k;
    if (lines.size() - k < *n)
        return failure(
            ReadError::BadFormat,
            u"It announces %1 tracks but ends after %2 of them."_s.arg(*n).arg(lines.size() - k));

    ReadResult result;
    Loaded& d = result.data;
    d.paths = lines.sliced(k, *n);
    k += *n + 4;
    d.cross = wholeNumberFrom(lines, k++, 15);
    d.jingle = wholeNumberFrom(lines, k++, 15);
    d.fadeUp = wholeNumberFrom(lines, k++, 12);
    d.gain = wholeNumberFrom(lines, k++, 15);
    if (format == 2)
        d.browsePath = valueFrom(lines, k++, 19);
    k += 2;
    d.text1 = valueFrom(lines, k++, 15);
    d.text2 = valueFrom(lines, k++, 22);
    readExtensions(lines, k, d);
    return result;
}

WriteResult write(const Values& values)
{
    struct Numeric
    {
        const QString& text;
        QLatin1StringView key;
        QLatin1StringView label;
    };
    const Numeric numbers[] = {
        {values.cross, "CrossFadeTime="_L1, "crossfade time (sec)"_L1},
        {values.jingle, "StartNextTime="_L1, "start next after jingle running for... (sec)"_L1},
        {values.fadeUp, "FadeUpTime="_L1, "fade up time (sec)"_L1},
        {values.gain, "GainReduction="_L1, "gain reduction while speaking (dB)"_L1},
    };
    QStringList numberLines;
    for (const Numeric& f : numbers) {
        const auto v = SettingsNumbers::toInt32(f.text);
        if (!v)
            return {{}, f.label};
        numberLines.append(f.key + QString::number(*v));
    }

    QStringList lines;
    lines.reserve(values.paths.size() + 19);
    lines << u"[Vandrel Set File]"_s << u"VDLVers=%1"_s.arg(formatVersion)
          << u"Version="_s + ProgramInfo::version << QString() << u"[Playlist]"_s
          << u"NumTracks="_s + QString::number(values.paths.size());
    lines += values.paths;
    lines << QString() << u"[Jingles]"_s << QString() << u"[Settings]"_s;
    lines += numberLines;
    lines << u"CurrentBrowsePath="_s + values.browsePath << QString() << u"[Texts]"_s
          << u"TextHereComes="_s + values.text1 << u"TextWithTheGreatSong="_s + values.text2;
    if (!values.voice.isEmpty() && values.voice != VoiceList::defaultLanguage)
        lines << u"Voice="_s + values.voice;
    if (values.crossfade)
        lines << u"Crossfade=1"_s;
    if (!values.jingles.isEmpty())
        lines << u"JingleCount="_s + QString::number(values.jingles.size()) << values.jingles;
    if (!values.noAnnounce.isEmpty()) {
        QStringList marks;
        for (const int k : values.noAnnounce)
            marks.append(QString::number(k));
        lines << u"NoAnnounce="_s + marks.join(u',');
    }
    return {TextCodec::encodeLines(lines), {}};
}

} // namespace SetupFormat
