#include "player/AnnounceRules.h"

#include "playlist/AudioTypes.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"
#include "settings/SetupFormat.h"

#include <algorithm>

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
    // The start of now's hour, as a moment: whole hours of local time, whatever the zone's
    // offset and whether summer time has just begun or ended.
    const QTime local = now.toLocalTime().time();
    const QDateTime hourStart =
        now.addMSecs(-((local.minute() * 60 + local.second()) * 1000LL + local.msec()));
    return hourStart > since;
}

StationEvery stationEvery(const QString& text)
{
    // Read as the window and the setup file take it, so that what they refuse never counts.
    const std::optional<QString> stored = SetupFormat::stationIdEvery(text);
    if (!stored || stored->isEmpty())
        return {};
    const bool minutes = stored->endsWith(u'm');
    const int n = (minutes ? stored->chopped(1) : *stored).toInt();
    return minutes ? StationEvery{0, n} : StationEvery{n, 0};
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
