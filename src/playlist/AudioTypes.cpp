/*
 * Builds the table of audio types once and tests file names against it. The last item gathers the
 * patterns of the others, so isAudioFileName() checks that single list. Playlist names use the
 * same suffix test with patterns of their own.
 */
#include "playlist/AudioTypes.h"

using namespace Qt::StringLiterals;

namespace {

QList<AudioType> makeTypes()
{
    QList<AudioType> types{
        {u"MP3"_s, {u"*.mp3"_s}},
        {u"WMA"_s, {u"*.wma"_s}},
        {u"WAV"_s, {u"*.wav"_s}},
        {u"MID"_s, {u"*.mid"_s, u"*.midi"_s}},
        {u"FLAC"_s, {u"*.flac"_s}},
        {u"OGG/OPUS"_s, {u"*.ogg"_s, u"*.oga"_s, u"*.opus"_s}},
        {u"M4A/AAC"_s, {u"*.m4a"_s, u"*.aac"_s}},
    };
    QStringList all;
    // Runs before the gathering item is appended, so that item must stay last for constLast() to
    // find it.
    for (const AudioType& type : std::as_const(types))
        all += type.patterns;
    types.append({u"All audio files"_s, all});
    return types;
}

bool endsInOneOf(const QString& fileName, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        // Drops the "*" and asks for at least one character before the suffix: "a.mp3" has 5 > 4
        // and matches, a bare ".mp3" has 4 and does not.
        if (fileName.size() > pattern.size() - 1 &&
            fileName.endsWith(QStringView(pattern).sliced(1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

const QList<AudioType>& audioTypes()
{
    static const QList<AudioType> types = makeTypes();
    return types;
}

bool isAudioFileName(const QString& fileName)
{
    return endsInOneOf(fileName, audioTypes().constLast().patterns);
}

bool isPlaylistFileName(const QString& fileName)
{
    return endsInOneOf(fileName, {u"*.m3u"_s, u"*.m3u8"_s});
}
