/*
 * Writes level metadata into existing audio files through TagLib: gain and peak texts, a title, or
 * the gain field of an Opus header. Each public function opens the file by its path, changes the
 * tags or header in memory and returns the result of the save, so nothing reaches the disk before
 * that last step. The MP3 branches share one save routine, and the Vorbis comment branches share
 * one null-checked field writer.
 */
#include "LevelMedia.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace LevelMedia {

namespace {

// TagLib takes plain bytes for Latin-1 unless told otherwise, so the encoding is named here.
TagLib::String text(const QString& s)
{
    return {s.toUtf8().constData(), TagLib::String::UTF8};
}

// Callers keep the returned array in a local, because the pointer they pass to TagLib is good only
// while the array lives.
QByteArray fileName(const QString& path)
{
    return QFile::encodeName(path);
}

// addField replaces fields of the same key by default, so writing twice leaves one value.
bool writeXiph(TagLib::Ogg::XiphComment* comment, const char* key, const QString& value)
{
    if (!comment)
        return false;
    comment->addField(key, text(value));
    return true;
}

// DoNotDuplicate stops TagLib from copying values between ID3v1 and ID3v2, so a test file gets no
// tag its test did not ask for.
bool saveMpeg(TagLib::MPEG::File& file)
{
    return file.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
}

// The tag takes ownership of the frame, hence the bare new. Frames are added without a search for
// the same description, so a second call leaves two.
void addTxxx(TagLib::ID3v2::Tag& tag, const QString& description, const QString& value)
{
    auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
    frame->setDescription(text(description));
    frame->setText(text(value));
    tag.addFrame(frame);
}

} // namespace

bool writeGain(const QString& path, Tag tag, const QString& gain, const QString& peak)
{
    const QByteArray name = fileName(path);
    switch (tag) {
    case Tag::Id3v2:
    case Tag::Id3v2Lower: {
        TagLib::MPEG::File file(name.constData(), false);
        const auto key = [&](const QString& k) { return tag == Tag::Id3v2 ? k : k.toLower(); };
        addTxxx(*file.ID3v2Tag(true), key(u"REPLAYGAIN_TRACK_GAIN"_s), gain);
        if (!peak.isEmpty())
            addTxxx(*file.ID3v2Tag(true), key(u"REPLAYGAIN_TRACK_PEAK"_s), peak);
        return saveMpeg(file);
    }
    case Tag::Ape: {
        TagLib::MPEG::File file(name.constData(), false);
        file.APETag(true)->addValue("REPLAYGAIN_TRACK_GAIN", text(gain));
        if (!peak.isEmpty())
            file.APETag(true)->addValue("REPLAYGAIN_TRACK_PEAK", text(peak));
        return saveMpeg(file);
    }
    case Tag::Xiph: {
        // Three containers carry these comments, so the suffix picks the class; whatever is
        // neither flac nor opus is opened as Ogg Vorbis.
        const QString suffix = QFileInfo(path).suffix().toLower();
        // The comment belongs to the file object, so this owner has to live until the save below.
        std::unique_ptr<TagLib::File> file;
        TagLib::Ogg::XiphComment* comment = nullptr;
        if (suffix == u"flac") {
            auto* flac = new TagLib::FLAC::File(name.constData(), false);
            file.reset(flac);
            comment = flac->xiphComment(true);
        } else if (suffix == u"opus") {
            auto* opus = new TagLib::Ogg::Opus::File(name.constData(), false);
            file.reset(opus);
            comment = opus->tag();
        } else {
            auto* vorbis = new TagLib::Ogg::Vorbis::File(name.constData(), false);
            file.reset(vorbis);
            comment = vorbis->tag();
        }
        // The chain stops at the first failure, so a missing comment block means no save. An empty
        // peak counts as success.
        return writeXiph(comment, "REPLAYGAIN_TRACK_GAIN", gain) &&
               (peak.isEmpty() || writeXiph(comment, "REPLAYGAIN_TRACK_PEAK", peak)) &&
               file->save();
    }
    case Tag::Mp4: {
        TagLib::MP4::File file(name.constData(), false);
        if (!file.tag())
            return false;
        file.tag()->setItem("----:com.apple.iTunes:replaygain_track_gain",
                            TagLib::MP4::Item(TagLib::StringList(text(gain))));
        if (!peak.isEmpty())
            file.tag()->setItem("----:com.apple.iTunes:replaygain_track_peak",
                                TagLib::MP4::Item(TagLib::StringList(text(peak))));
        return file.save();
    }
    case Tag::R128: {
        TagLib::Ogg::Opus::File file(name.constData(), false);
        return writeXiph(file.tag(), "R128_TRACK_GAIN", gain) && file.save();
    }
    }
    // Reached only with a value outside the enumerators, since each case returns.
    return false;
}

bool writeTitle(const QString& path, const QString& title)
{
    const QByteArray name = fileName(path);
    TagLib::MPEG::File file(name.constData(), false);
    file.ID3v2Tag(true)->setTitle(text(title));
    return saveMpeg(file);
}

bool setOpusOutputGain(const QString& path, double db)
{
    const QByteArray name = fileName(path);
    TagLib::Ogg::Opus::File file(name.constData(), false);
    // This is a copy of the first packet; edits to it count only once setPacket hands it back.
    TagLib::ByteVector head = file.packet(0);
    // "OpusHead", version, channels, pre-skip, input rate, then the gain: Q7.8 dB, little-endian.
    if (!file.isValid() || head.size() < 19 || !head.startsWith("OpusHead"))
        return false;
    // For example, -3 dB gives -768, or 0xFD00: byte 16 becomes 0x00 and byte 17 0xFD. The gain
    // must lie from -128 to just under 128 dB to fit 16 bits.
    const auto q78 = static_cast<qint16>(std::lround(db * 256));
    head[16] = static_cast<char>(q78 & 0xFF);
    head[17] = static_cast<char>((q78 >> 8) & 0xFF);
    file.setPacket(0, head);
    return file.save();
}

} // namespace LevelMedia
