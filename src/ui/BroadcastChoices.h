#pragma once

#include "platform/ShowBroadcast.h"

#include <QList>
#include <QString>

// The formats a show is broadcast in, by their setup-file names (vorbis, opus, mp3), and the
// bitrates offered for each.
namespace BroadcastChoices {

struct Choice
{
    QString name;
    QString label;
    ShowBroadcast::Format format;
};

QList<Choice> formats();
// The format of name; Ogg Vorbis for a name that is none.
ShowBroadcast::Format format(const QString& name);
// In kbit/s, ascending.
QList<int> bitrates(const QString& name);
// The offered bitrate nearest to kbps, the lower of two as near.
int nearestBitrate(const QString& name, int kbps);

} // namespace BroadcastChoices
