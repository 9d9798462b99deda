/*
 * Words a tooltip from the loudness the leveler holds for a file.
 */
#include "app/ShowLevels.h"

#include "loudness/LevelGain.h"
#include "player/Leveling.h"

QString ShowLevels::toolTip(const QString& file, double target)
{
    const std::optional<TrackLoudness> level = m_leveler.known(file);
    // A level may come without a loudness; neither case gets a tooltip.
    if (!level || !level->loudness)
        return {};
    return Leveling::describe(*level->loudness,
                              LevelGain::gain(*level->loudness, target, level->peak));
}
