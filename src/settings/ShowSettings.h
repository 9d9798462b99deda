#pragma once

#include "platform/Pronunciations.h"
#include "platform/VoiceList.h"
#include "playlist/IBrowseFolder.h"
#include "settings/ISettingsValues.h"
#include "settings/ISetupFileTarget.h"
#include "settings/SettingsValues.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

class PlaylistModel;

// The settings values, starting from their defaults, and the pronunciation list. The show
// reads them at use; the settings window shows them and writes back what the user changes;
// setup files store the values. The jingles are their own list, which the settings only name.
class ShowSettings : public QObject,
                     public ISettingsValues,
                     public ISetupFileTarget,
                     public IBrowseFolder
{
    Q_OBJECT

public:
    // Gives the installed voices; asked once, when they are first needed.
    using VoiceSource = std::function<QList<Voice>()>;

    // voices: the installed voices that a voice is chosen from.
    ShowSettings(QList<Voice> voices, PlaylistModel& jingles, QObject* parent = nullptr);
    ShowSettings(VoiceSource voices, PlaylistModel& jingles, QObject* parent = nullptr);

    const QList<Voice>& voices() const;

    // One value, as a control of the settings window changes it; false as setValues().
    template <typename T> bool set(T SettingsValues::*field, const std::type_identity_t<T>& value)
    {
        SettingsValues next = m_values;
        next.*field = value;
        return setValues(next);
    }
    // A value back to its default, as its "def." button does.
    template <typename T> void resetValue(T SettingsValues::*field)
    {
        set(field, SettingsValues{}.*field);
    }
    void setPronunciations(const QList<Pronunciation>& pairs, NameCleanUp::Rules cleanUps = {});

    // ISettingsValues and ISetupFileTarget
    const SettingsValues& values() const override { return m_values; }
    bool setValues(const SettingsValues& values) override;
    QStringList jinglePaths() const override;
    void setJinglePaths(const QStringList& paths) override;
    QList<Pronunciation> pronunciations() const override { return m_pronunciations; }
    NameCleanUp::Rules cleanUps() const override { return m_cleanUps; }

    // IBrowseFolder
    QString browseFolder() const override { return m_values.browsePath; }
    void setBrowseFolder(const QString& folder) override;

Q_SIGNALS:
    // A value changed; the views show it anew.
    void changed();

private:
    mutable VoiceSource m_voiceSource;
    mutable std::optional<QList<Voice>> m_voices;
    PlaylistModel& m_jingles;
    SettingsValues m_values;
    QList<Pronunciation> m_pronunciations;
    NameCleanUp::Rules m_cleanUps;
};
