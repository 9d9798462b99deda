/*
 * Reads the tag number and embedded cover of the current track through TagLib and keeps the cover
 * as an image file that can be shown by URL. follow drives the work: read opens the track,
 * pictureOf picks one picture according to the container's class, and the bytes are saved under a
 * name taken from their hash. m_file carries the result to artUrl and is empty while there is no
 * cover to show. At most one cover is tracked at a time, so the old one is removed before a new
 * one is written and when the object goes.
 */
#include "desktop/TrackArt.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

using namespace Qt::StringLiterals;

namespace {

// Copies the bytes: the TagLib file they belong to is closed when read returns, while the picture
// lives on.
QByteArray bytes(const TagLib::ByteVector& data)
{
    return {data.data(), static_cast<qsizetype>(data.size())};
}

QString text(const TagLib::String& s)
{
    return QString::fromUtf8(s.toCString(true));
}

// Keeps the first front cover, else the first picture: make reads a candidate only when it
// can still be chosen.
template <typename Candidate>
void offer(TrackArt::Picture& chosen, bool& front, bool isFront, const Candidate& make)
{
    // For a back cover followed by two front covers, the first is taken because nothing is chosen
    // yet, the second replaces it, and the third is passed over without copying its data.
    if (front || (!chosen.data.isEmpty() && !isFront))
        return;
    chosen = make();
    // A front cover without data does not end the search, so later pictures can still be taken.
    front = isFront && !chosen.data.isEmpty();
}

void fromId3v2(TagLib::ID3v2::Tag* tag, TrackArt::Picture& chosen, bool& front)
{
    if (!tag)
        return;
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"]) {
        // A frame filed under APIC need not be of the picture class; one that is not gives null
        // here and is skipped.
        const auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!apic)
            continue;
        offer(chosen, front, apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover,
              [apic] {
                  return TrackArt::Picture{bytes(apic->picture()), text(apic->mimeType())};
              });
    }
}

void fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures,
                      TrackArt::Picture& chosen, bool& front)
{
    for (const TagLib::FLAC::Picture* picture : pictures) {
        offer(chosen, front, picture->type() == TagLib::FLAC::Picture::FrontCover, [picture] {
            return TrackArt::Picture{bytes(picture->data()), text(picture->mimeType())};
        });
    }
}

// The concrete class of the file decides where its pictures are kept. A format that matches no
// branch, or a file without the expected tag, gives an empty picture, which follow treats as no
// cover.
TrackArt::Picture pictureOf(TagLib::File* file)
{
    TrackArt::Picture chosen;
    bool front = false;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        fromId3v2(mpeg->ID3v2Tag(), chosen, front);
    else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        fromId3v2(wav->ID3v2Tag(), chosen, front);
    else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        fromId3v2(aiff->tag(), chosen, front);
    else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
        fromFlacPictures(flac->pictureList(), chosen, front);
    else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        // These pictures carry no front or back type, so each is offered as not front and the
        // first one with data wins.
        if (mp4->tag() && mp4->tag()->contains("covr")) {
            for (const TagLib::MP4::CoverArt& art : mp4->tag()->item("covr").toCoverArtList()) {
                const QString type =
                    art.format() == TagLib::MP4::CoverArt::PNG ? u"image/png"_s : u"image/jpeg"_s;
                offer(chosen, front, false, [&] {
                    return TrackArt::Picture{bytes(art.data()), type};
                });
            }
        }
    } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        if (asf->tag() && asf->tag()->contains("WM/Picture")) {
            for (const TagLib::ASF::Attribute& attribute : asf->tag()->attribute("WM/Picture")) {
                // The lambda below may refer to this local copy because offer calls it before
                // returning.
                const TagLib::ASF::Picture picture = attribute.toPicture();
                offer(chosen, front, picture.type() == TagLib::ASF::Picture::FrontCover, [&] {
                    return TrackArt::Picture{bytes(picture.picture()), text(picture.mimeType())};
                });
            }
        }
    } else if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
        // Vorbis, Opus, Speex and Ogg FLAC.
        fromFlacPictures(xiph->pictureList(), chosen, front);
    }
    return chosen;
}

// The declared type or the leading bytes are enough, so a PNG labelled image/jpeg still gets
// "png". Whatever matches neither PNG nor GIF is named "jpg".
QString suffixOf(const TrackArt::Picture& picture)
{
    if (picture.mimeType.contains(u"png"_s, Qt::CaseInsensitive) ||
        picture.data.startsWith("\x89PNG"))
        return u"png"_s;
    if (picture.mimeType.contains(u"gif"_s, Qt::CaseInsensitive) || picture.data.startsWith("GIF8"))
        return u"gif"_s;
    return u"jpg"_s;
}

} // namespace

TrackArt::TrackArt(QString folder) : m_folder(std::move(folder)) {}

TrackArt::~TrackArt()
{
    removeFile();
}

QString TrackArt::standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           u"/Vandrel/art"_s;
}

void TrackArt::follow(const QString& path)
{
    // The tags of a path already followed are not read again, even if the file has changed;
    // another path has to come between.
    if (path == m_path)
        return;
    m_path = path;
    // An empty path yields empty tags, which resets the number to 0 and removes the old cover.
    const Tags tags = read(path);
    m_trackNumber = tags.trackNumber;
    if (tags.cover.data.isEmpty()) {
        removeFile();
        return;
    }
    // Named by its content: tracks of one album share the file.
    const QString name =
        QString::fromLatin1(
            QCryptographicHash::hash(tags.cover.data, QCryptographicHash::Sha1).toHex().left(20)) +
        u'.' + suffixOf(tags.cover);
    // The base name is the first 20 of the 40 hex digits of the hash.
    const QString file = QDir(m_folder).filePath(name);
    // The next track of an album usually ends here, with its URL unchanged. The file is looked for
    // because something else may have cleared the cache folder.
    if (file == m_file && QFile::exists(file))
        return;
    // Removing first also empties m_file, so if a step below fails artUrl gives no URL instead of
    // the previous track's cover.
    removeFile();
    // The bytes go to a temporary file that takes the final name only at commit; after an early
    // return it is discarded.
    QSaveFile out(file);
    if (!QDir().mkpath(m_folder) || !out.open(QIODevice::WriteOnly) ||
        out.write(tags.cover.data) != tags.cover.data.size() || !out.commit())
        return;
    m_file = file;
}

QUrl TrackArt::artUrl() const
{
    return m_file.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_file);
}

TrackArt::Tags TrackArt::read(const QString& path)
{
    // TagLib would wait forever on a named pipe; an address has no tags of ours.
    if (path.isEmpty() || !LocalFile(path).isFile())
        return {};
    // The system's own bytes are used so that a name that is not valid text can be opened too.
    const QByteArray name = EntryLocation::nativePath(path);
    // false skips the audio properties, which are not needed here.
    TagLib::FileRef file(name.constData(), false);
    if (file.isNull())
        return {};
    Tags tags;
    if (file.tag())
        tags.trackNumber = static_cast<int>(file.tag()->track());
    tags.cover = pictureOf(file.file());
    return tags;
}

void TrackArt::removeFile()
{
    if (m_file.isEmpty())
        return;
    QFile::remove(m_file);
    m_file.clear();
}
