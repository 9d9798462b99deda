#include "settings/ShowSettings.h"

#include "playlist/PlaylistModel.h"
#include "settings/SettingsDefaults.h"

using namespace Qt::StringLiterals;

namespace {

std::size_t slot(ValueField field)
{
    return static_cast<std::size_t>(field);
}

QString defaultText(ValueField field)
{
    switch (field) {
    case ValueField::Cross:
        return SettingsDefaults::text(SettingsDefaults::cross);
    case ValueField::Jingle:
        return SettingsDefaults::text(SettingsDefaults::startNext);
    case ValueField::FadeUp:
        return SettingsDefaults::text(SettingsDefaults::fadeUp);
    case ValueField::Gain:
        return SettingsDefaults::text(SettingsDefaults::gain);
    case ValueField::Text1:
        return SettingsDefaults::phrase1;
    case ValueField::Text2:
        return SettingsDefaults::phrase2;
    }
    return {};
}

} // namespace

ShowSettings::ShowSettings(QList<Voice> voices, PlaylistModel& jingles, QObject* parent)
    : QObject(parent), m_voices(std::move(voices)), m_jingles(jingles),
      m_voice(SettingsDefaults::voice), m_crossfade(SettingsDefaults::crossfade)
{
    // The default voice stays choosable even where espeak-ng lacks it: speech then falls back.
    if (!VoiceList::find(m_voices, SettingsDefaults::voice))
        m_voices.prepend({SettingsDefaults::voice, u"German"_s, u"de"_s});
    for (const ValueField field : {ValueField::Cross, ValueField::Jingle, ValueField::FadeUp,
                                   ValueField::Gain, ValueField::Text1, ValueField::Text2})
        m_texts[slot(field)] = defaultText(field);
}

void ShowSettings::resetValue(ValueField field)
{
    setValueText(field, defaultText(field));
}

void ShowSettings::setPronunciations(const QList<Pronunciation>& pairs)
{
    m_pronunciations = pairs;
}

QStringList ShowSettings::jinglePaths() const
{
    return m_jingles.paths();
}

void ShowSettings::setBrowseFolder(const QString& folder)
{
    m_browseFolder = folder;
}

QString ShowSettings::valueText(ValueField field) const
{
    return m_texts[slot(field)];
}

void ShowSettings::setValueText(ValueField field, const QString& text)
{
    QString& held = m_texts[slot(field)];
    if (held == text)
        return;
    held = text;
    Q_EMIT changed();
}

bool ShowSettings::setVoice(const QString& language)
{
    const Voice* found = VoiceList::find(m_voices, language.trimmed().toLower());
    if (!found)
        return false;
    if (m_voice != found->language) {
        m_voice = found->language;
        Q_EMIT changed();
    }
    return true;
}

void ShowSettings::setCrossfade(bool on)
{
    if (m_crossfade == on)
        return;
    m_crossfade = on;
    Q_EMIT changed();
}

void ShowSettings::setJinglePaths(const QStringList& paths)
{
    m_jingles.setPaths(paths);
}
