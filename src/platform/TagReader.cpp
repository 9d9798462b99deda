#include "platform/TagReader.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <cmath>

namespace {

QString toQString(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true)).trimmed();
}

QString yearText(unsigned int year)
{
    return year == 0 ? QString() : QString::number(year);
}

void fillIn(QString& field, const QString& other)
{
    if (field.isEmpty())
        field = other;
}

} // namespace

TagReader::TagReader(const QString& path)
{
    // TagLib would wait forever on a named pipe.
    if (!LocalFile(path).isFile())
        return;
    // Formats TagLib does not know (MIDI) simply have no tags.
    const QByteArray name = EntryLocation::nativePath(path);
    TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return;
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        m_tags.seconds = static_cast<int>(std::lround(audio->lengthInMilliseconds() / 1000.0));
    if (!file.tag())
        return;
    const TagLib::Tag& tag = *file.tag();
    m_tags.artist = toQString(tag.artist());
    m_tags.title = toQString(tag.title());
    m_tags.album = toQString(tag.album());
    m_tags.year = yearText(tag.year());
    m_tags.genre = toQString(tag.genre());
    const TagLib::PropertyMap properties = file.file()->properties();
    if (const auto isrc = properties.find("ISRC");
        isrc != properties.end() && !isrc->second.isEmpty())
        m_tags.isrc = toQString(isrc->second.front());
    // A WAV file's main tag is its ID3v2 chunk; most WAV files carry RIFF INFO instead. Its
    // ISRC field names the source, no recording code.
    auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file());
    if (wav && wav->hasInfoTag()) {
        const TagLib::RIFF::Info::Tag& info = *wav->InfoTag();
        fillIn(m_tags.artist, toQString(info.artist()));
        fillIn(m_tags.title, toQString(info.title()));
        fillIn(m_tags.album, toQString(info.album()));
        fillIn(m_tags.year, yearText(info.year()));
        fillIn(m_tags.genre, toQString(info.genre()));
    }
}
