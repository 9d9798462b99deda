/*
 * Reads a track's loudness from its tags, choosing the reader by the kind of file TagLib
 * recognised: Opus comments, MP4 atoms, or property maps for the rest. The tag texts all end in
 * the parsers at the bottom, which give a number or nothing, so a broken value counts as an absent
 * one. The gain decides whether there is an answer; the peak only completes it. Nothing is kept
 * between calls.
 */
#include "loudness/ReplayGainTags.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/xiphcomment.h>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Far beyond what any tagger writes: a larger value is a broken tag.
constexpr double largestGain = 64.0;

QString toQString(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

// The first value of the key, whatever case the tagger wrote it in.
QString value(const TagLib::PropertyMap& map, const QString& key)
{
    for (const auto& [name, values] : map) {
        // A key without values is passed over, since front() needs at least one.
        if (!values.isEmpty() && toQString(name).compare(key, Qt::CaseInsensitive) == 0)
            return toQString(values.front());
    }
    return {};
}

// A gain is what must be added to reach the reference, so the loudness is the reference less the
// gain: "-6.54 dB" gives -18 + 6.54 = -11.46 LUFS. A peak without a usable gain gives nothing,
// while an unusable peak is just left empty.
std::optional<TrackLoudness> fromReplayGain(const QString& gain, const QString& peak)
{
    const std::optional<double> db = ReplayGainTags::parseGain(gain);
    if (!db)
        return std::nullopt;
    return TrackLoudness{ReplayGainTags::replayGainReference - *db,
                         ReplayGainTags::parsePeak(peak)};
}

std::optional<TrackLoudness> fromProperties(const TagLib::PropertyMap& map)
{
    return fromReplayGain(value(map, u"REPLAYGAIN_TRACK_GAIN"_s),
                          value(map, u"REPLAYGAIN_TRACK_PEAK"_s));
}

QString mp4Value(const TagLib::MP4::Tag& tag, const QString& name)
{
    const QString key = u"----:com.apple.iTunes:"_s + name;
    // Walked rather than looked up by key, because the map's own lookup minds the case and taggers
    // differ in it.
    for (const auto& [atom, item] : tag.itemMap()) {
        const TagLib::StringList values = item.toStringList();
        if (!values.isEmpty() && toQString(atom).compare(key, Qt::CaseInsensitive) == 0)
            return toQString(values.front());
    }
    return {};
}

std::optional<TrackLoudness> fromOpus(TagLib::Ogg::Opus::File& file)
{
    TagLib::Ogg::XiphComment* comment = file.tag();
    if (!comment)
        return std::nullopt;
    const TagLib::PropertyMap map = comment->properties();
    // An R128 gain goes before any ReplayGain tag: -1280 is -5 dB, hence -23 + 5 = -18 LUFS. A
    // missing or unusable one falls through to the ReplayGain keys.
    if (const std::optional<double> gain =
            ReplayGainTags::parseR128(value(map, u"R128_TRACK_GAIN"_s)))
        return TrackLoudness{ReplayGainTags::r128Reference - *gain, std::nullopt};
    return fromProperties(map);
}

// The tags of the file in the order they are asked: the first with a track gain answers.
std::vector<TagLib::PropertyMap> tagsOf(TagLib::File& file)
{
    std::vector<TagLib::PropertyMap> maps;
    // A file's main tag hides the others, and TagLib takes one without title or artist for none.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file)) {
        // Asked first because the pointer to a tag the file lacks may be null.
        if (mpeg->hasID3v2Tag())
            maps.push_back(mpeg->ID3v2Tag()->properties());
        if (mpeg->hasAPETag())
            maps.push_back(mpeg->APETag()->properties());
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file)) {
        if (flac->hasXiphComment())
            maps.push_back(flac->xiphComment()->properties());
        if (flac->hasID3v2Tag())
            maps.push_back(flac->ID3v2Tag()->properties());
    } else {
        maps.push_back(file.properties());
    }
    return maps;
}

} // namespace

std::optional<TrackLoudness> ReplayGainTags::read(const QString& path)
{
    // TagLib would wait forever on a named pipe.
    if (!LocalFile(path).isFile())
        return std::nullopt;
    const QByteArray name = EntryLocation::nativePath(path);
    // The false skips the audio properties, as only tags are needed. The ref owns the file, so the
    // pointers taken from it below hold only while it lives.
    TagLib::FileRef ref(name.constData(), false);
    TagLib::File* file = ref.file();
    if (!file || !file->isValid())
        return std::nullopt;
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return fromOpus(*opus);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (!mp4->tag())
            return std::nullopt;
        return fromReplayGain(mp4Value(*mp4->tag(), u"replaygain_track_gain"_s),
                              mp4Value(*mp4->tag(), u"replaygain_track_peak"_s));
    }
    for (const TagLib::PropertyMap& map : tagsOf(*file)) {
        if (std::optional<TrackLoudness> level = fromProperties(map))
            return level;
    }
    return std::nullopt;
}

std::optional<double> ReplayGainTags::parseGain(const QString& text)
{
    QString number = text.trimmed();
    // The unit is optional. Chopping it from "-6,54 dB" leaves a trailing space, which the second
    // trim removes before the number is read.
    if (number.endsWith(u"db"_s, Qt::CaseInsensitive))
        number.chop(2);
    // Some taggers write the decimal separator of their locale.
    number = number.trimmed().replace(u',', u'.');
    bool ok = false;
    const double db = number.toDouble(&ok);
    if (!ok || !std::isfinite(db) || std::abs(db) > largestGain)
        return std::nullopt;
    return db;
}

std::optional<double> ReplayGainTags::parsePeak(const QString& text)
{
    bool ok = false;
    const double linear = text.trimmed().replace(u',', u'.').toDouble(&ok);
    // The logarithm has no finite value for zero or below. Of the rest, 1 gives 0 dBFS, 0.5 about
    // -6.02, and a peak above full scale comes out positive.
    if (!ok || !std::isfinite(linear) || linear <= 0)
        return std::nullopt;
    return 20 * std::log10(linear);
}

std::optional<double> ReplayGainTags::parseR128(const QString& text)
{
    bool ok = false;
    const int q78 = text.trimmed().toInt(&ok);
    // The range of a signed 16-bit number, so the result lies from -128 dB to just under +128 dB.
    // The empty text of a missing tag fails in toInt() and ends here too.
    if (!ok || q78 < -32768 || q78 > 32767)
        return std::nullopt;
    return q78 / 256.0;
}
