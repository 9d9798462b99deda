#include "player/AnnounceRules.h"

#include "playlist/AudioTypes.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"

#include <algorithm>
#include <utility>

namespace AnnounceRules {

int every(const QString& text)
{
    const std::optional<double> n = SettingsNumbers::parse(text);
    if (!n)
        return 1;
    const SettingsNumbers::Range range = SettingsDefaults::announceEveryRange;
    return static_cast<int>(std::clamp(SettingsNumbers::roundHalfEven(*n),
                                       static_cast<long long>(range.lowest),
                                       static_cast<long long>(range.highest)));
}

bool announced(int counted, int every)
{
    return every <= 1 || counted % every == 0;
}

bool hourTurned(const QDateTime& since, const QDateTime& now)
{
    if (since.secsTo(now) >= 3600)
        return true;
    const QDateTime a = since.toLocalTime();
    const QDateTime b = now.toLocalTime();
    return std::pair(b.date(), b.time().hour()) > std::pair(a.date(), a.time().hour());
}

StationEvery stationEvery(const QString& text)
{
    QString n = text.trimmed();
    const bool minutes = n.endsWith(u'm', Qt::CaseInsensitive);
    if (minutes)
        n.chop(1);
    bool ok = false;
    const int count = n.toInt(&ok);
    if (!ok || count <= 0)
        return {};
    return minutes ? StationEvery{0, count} : StationEvery{count, 0};
}

bool stationDue(StationEvery rule, int tracksPlayed, double secondsGone)
{
    if (rule.tracks > 0)
        return tracksPlayed >= rule.tracks;
    if (rule.minutes > 0)
        return secondsGone >= rule.minutes * 60.0;
    return false;
}

bool isSoundFile(const QString& stationId)
{
    return isAudioFileName(stationId.trimmed());
}

QString joined(const QStringList& before, const QString& phrase)
{
    QString out;
    for (const QString& part : before) {
        const QString said = part.trimmed();
        if (said.isEmpty())
            continue;
        out += said;
        // Ended as a sentence already, it keeps its own mark.
        static const QString marks = u".!?…。！？"_qs;
        if (!marks.contains(said.back()))
            out += u'.';
        out += u' ';
    }
    return out + phrase;
}

} // namespace AnnounceRules
