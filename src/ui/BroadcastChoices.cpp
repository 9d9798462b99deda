#include "ui/BroadcastChoices.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace BroadcastChoices {

QList<Choice> formats()
{
    return {{u"vorbis"_s, u"Ogg Vorbis"_s, ShowBroadcast::Format::OggVorbis},
            {u"opus"_s, u"Ogg Opus"_s, ShowBroadcast::Format::OggOpus},
            {u"mp3"_s, u"MP3"_s, ShowBroadcast::Format::Mp3}};
}

ShowBroadcast::Format format(const QString& name)
{
    for (const Choice& c : formats()) {
        if (c.name == name)
            return c.format;
    }
    return ShowBroadcast::Format::OggVorbis;
}

QList<int> bitrates(const QString& name)
{
    // Opus sounds good well below the others; over 256 kbit/s it gains nothing.
    if (format(name) == ShowBroadcast::Format::OggOpus)
        return {32, 48, 64, 96, 128, 160, 192, 256};
    return {64, 96, 128, 160, 192, 256, 320};
}

int nearestBitrate(const QString& name, int kbps)
{
    const QList<int> offered = bitrates(name);
    int best = offered.constFirst();
    for (const int b : offered) {
        if (std::abs(b - kbps) < std::abs(best - kbps))
            best = b;
    }
    return best;
}

} // namespace BroadcastChoices
