#include "platform/TagReader.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

namespace {

QString toQString(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true)).trimmed();
}

} // namespace

TagReader::TagReader(const QString& path)
{
    // TagLib would wait forever on a named pipe.
    if (!LocalFile(path).isFile())
        return;
    // Formats TagLib does not know (MIDI) simply have no tags.
    const QByteArray name = EntryLocation::nativePath(path);
    TagLib::FileRef file(name.constData(), false);
    if (file.isNull() || !file.tag())
        return;
    m_artist = toQString(file.tag()->artist());
    m_title = toQString(file.tag()->title());
    m_album = toQString(file.tag()->album());
    // A WAV file's main tag is its ID3v2 chunk; most WAV files carry RIFF INFO instead.
    auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file());
    if (wav && wav->hasInfoTag()) {
        if (m_artist.isEmpty())
            m_artist = toQString(wav->InfoTag()->artist());
        if (m_title.isEmpty())
            m_title = toQString(wav->InfoTag()->title());
        if (m_album.isEmpty())
            m_album = toQString(wav->InfoTag()->album());
    }
}
