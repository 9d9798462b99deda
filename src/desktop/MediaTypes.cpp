#include "desktop/MediaTypes.h"

#include "playlist/AudioTypes.h"

using namespace Qt::StringLiterals;

namespace {

struct MediaType
{
    QLatin1StringView name;
    // A file name of that type.
    QLatin1StringView sample;
};

// Every name a desktop may use for the types; each is offered only while files of its type are
// added, so the list follows what the playlist takes.
constexpr MediaType mediaTypes[] = {
    {"audio/mpeg"_L1, "a.mp3"_L1},
    {"audio/mp3"_L1, "a.mp3"_L1},
    {"audio/x-mp3"_L1, "a.mp3"_L1},
    {"audio/x-mpeg"_L1, "a.mp3"_L1},
    {"audio/x-ms-wma"_L1, "a.wma"_L1},
    {"audio/wma"_L1, "a.wma"_L1},
    {"audio/x-wav"_L1, "a.wav"_L1},
    {"audio/wav"_L1, "a.wav"_L1},
    {"audio/vnd.wave"_L1, "a.wav"_L1},
    {"audio/midi"_L1, "a.mid"_L1},
    {"audio/x-midi"_L1, "a.mid"_L1},
    {"audio/flac"_L1, "a.flac"_L1},
    {"audio/x-flac"_L1, "a.flac"_L1},
    {"audio/ogg"_L1, "a.ogg"_L1},
    {"audio/x-vorbis+ogg"_L1, "a.ogg"_L1},
    {"audio/x-opus+ogg"_L1, "a.opus"_L1},
    {"audio/opus"_L1, "a.opus"_L1},
    {"audio/mp4"_L1, "a.m4a"_L1},
    {"audio/x-m4a"_L1, "a.m4a"_L1},
    {"audio/aac"_L1, "a.aac"_L1},
    {"audio/x-aac"_L1, "a.aac"_L1},
    {"audio/x-mpegurl"_L1, "a.m3u"_L1},
    {"audio/mpegurl"_L1, "a.m3u"_L1},
    {"application/vnd.apple.mpegurl"_L1, "a.m3u8"_L1},
    {"application/x-mpegurl"_L1, "a.m3u8"_L1},
};

} // namespace

QStringList supportedMimeTypes()
{
    QStringList names;
    for (const MediaType& type : mediaTypes) {
        if (isAudioFileName(type.sample) || isPlaylistFileName(type.sample))
            names << type.name;
    }
    return names;
}

QStringList supportedUriSchemes()
{
    return {u"file"_s, u"http"_s, u"https"_s};
}
