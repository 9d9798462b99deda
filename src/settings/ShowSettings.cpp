#include "settings/ShowSettings.h"

#include "playlist/PlaylistModel.h"
#include "settings/SettingsDefaults.h"

using namespace Qt::StringLiterals;

ShowSettings::ShowSettings(QList<Voice> voices, PlaylistModel& jingles, QObject* parent)
    : QObject(parent), m_voices(std::move(voices)), m_jingles(jingles)
{
    // The default voice stays choosable even where espeak-ng lacks it: speech then falls back.
    if (!VoiceList::find(m_voices, SettingsDefaults::voice))
        m_voices.prepend({SettingsDefaults::voice, u"German"_s, u"de"_s});
}

bool ShowSettings::setValues(const SettingsValues& values)
{
    SettingsValues next = values;
    const Voice* found = VoiceList::find(m_voices, values.voice);
    next.voice = found ? found->language : m_values.voice;
    if (next != m_values) {
        m_values = std::move(next);
        Q_EMIT changed();
    }
    return found != nullptr;
}

void ShowSettings::setPronunciations(const QList<Pronunciation>& pairs, NameCleanUp::Rules cleanUps)
{
    m_pronunciations = pairs;
    m_cleanUps = cleanUps;
}

QStringList ShowSettings::jinglePaths() const
{
    return m_jingles.paths();
}

void ShowSettings::setJinglePaths(const QStringList& paths)
{
    m_jingles.setPaths(paths);
}

void ShowSettings::setBrowseFolder(const QString& folder)
{
    set(&SettingsValues::browsePath, folder);
}
