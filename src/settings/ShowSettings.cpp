/*
 * Keeps the settings values and lets each write of them go through setValues(), which replaces an
 * unlisted voice with the current one and signals real differences only. The voice list is fetched
 * on first use and then kept. Jingle paths are not stored here but read from and written to the
 * playlist model.
 */
#include "settings/ShowSettings.h"

#include "playlist/PlaylistModel.h"
#include "settings/SettingsDefaults.h"

#include <utility>

using namespace Qt::StringLiterals;

ShowSettings::ShowSettings(QList<Voice> voices, PlaylistModel& jingles, QObject* parent)
    : ShowSettings([listed = std::move(voices)] { return listed; }, jingles, parent)
{}

ShowSettings::ShowSettings(VoiceSource voices, PlaylistModel& jingles, QObject* parent)
    : QObject(parent), m_voiceSource(std::move(voices)), m_jingles(jingles)
{}

const QList<Voice>& ShowSettings::voices() const
{
    if (!m_voices) {
        // Taking the source out of its member frees what it captured after this one call; m_voices
        // keeps it from being called again.
        QList<Voice> listed = std::exchange(m_voiceSource, {})();
        // The default voice stays choosable even where espeak-ng lacks it: speech then falls
        // back.
        if (!VoiceList::find(listed, SettingsDefaults::voice))
            listed.prepend({SettingsDefaults::voice, u"German"_s, u"de"_s});
        m_voices = std::move(listed);
    }
    return *m_voices;
}

bool ShowSettings::setValues(const SettingsValues& values)
{
    SettingsValues next = values;
    const Voice* found = VoiceList::find(voices(), values.voice);
    // An unknown voice does not hold back the other values: they are still taken over, and false
    // tells only of the voice.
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
