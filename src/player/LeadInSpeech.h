#pragma once

#include "platform/ISpeechCharacter.h"
#include "player/AnnounceRules.h"

#include <QStringList>

// The voice with what comes before an announcement (the time call, a spoken station ID) put in
// front of the phrase it is given: one phrase, so the voice's stream is named by all it says
// and the duck lasts until its end.
class LeadInSpeech : public ISpeechCharacter
{
public:
    LeadInSpeech(ISpeechCharacter& voice, QStringList before)
        : m_voice(voice), m_before(std::move(before))
    {}

    bool Load(const QString& id) override { return m_voice.Load(id); }
    void setVoice(const QString& language) override { m_voice.setVoice(language); }
    bool Speak(const QString& text) override
    {
        return m_voice.Speak(AnnounceRules::joined(m_before, text));
    }
    void StopAll() override { m_voice.StopAll(); }
    int Status() const override { return m_voice.Status(); }

private:
    ISpeechCharacter& m_voice;
    QStringList m_before;
};
