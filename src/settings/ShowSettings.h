#pragma once

#include "platform/Pronunciations.h"
#include "platform/VoiceList.h"
#include "settings/ISettingsValues.h"
#include "settings/ISetupFileTarget.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

class PlaylistModel;

// The settings values: the texts of the value fields, the voice, the crossfade toggle, Pfad
// and the pronunciation list, starting from their defaults. The show reads them at use; the
// settings window shows them and writes back what the user changes; setup files store them.
// The jingles are their own list, which the values only name.
class ShowSettings : public QObject, public ISettingsValues, public ISetupFileTarget
{
    Q_OBJECT

public:
    // voices: the installed voices that setVoice() chooses from.
    ShowSettings(QList<Voice> voices, PlaylistModel& jingles, QObject* parent = nullptr);

    const QList<Voice>& voices() const { return m_voices; }
    // A numeric field back to its default, as its "def." button does.
    void resetValue(ValueField field);
    void setPronunciations(const QList<Pronunciation>& pairs);

    // ISettingsValues
    QString gainText() const override { return valueText(ValueField::Gain); }
    QString fadeUpText() const override { return valueText(ValueField::FadeUp); }
    QString phrase1() const override { return valueText(ValueField::Text1); }
    QString phrase2() const override { return valueText(ValueField::Text2); }
    QString crossText() const override { return valueText(ValueField::Cross); }
    QString jingleText() const override { return valueText(ValueField::Jingle); }
    QList<Pronunciation> pronunciations() const override { return m_pronunciations; }

    // Both
    QString browseFolder() const override { return m_browseFolder; }
    QString voice() const override { return m_voice; }
    bool crossfade() const override { return m_crossfade; }
    QStringList jinglePaths() const override;

    // ISetupFileTarget
    void setBrowseFolder(const QString& folder) override;
    QString valueText(ValueField field) const override;
    void setValueText(ValueField field, const QString& text) override;
    bool setVoice(const QString& language) override;
    void setCrossfade(bool on) override;
    void setJinglePaths(const QStringList& paths) override;

Q_SIGNALS:
    // A value, the voice or the crossfade toggle changed; the views show it anew.
    void changed();

private:
    static constexpr std::size_t fieldCount = 6;

    QList<Voice> m_voices;
    PlaylistModel& m_jingles;
    std::array<QString, fieldCount> m_texts;
    QString m_voice;
    QString m_browseFolder;
    bool m_crossfade;
    QList<Pronunciation> m_pronunciations;
};
