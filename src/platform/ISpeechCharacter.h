#pragma once

#include <QString>

// The identifier the player loads its character by (`ag`).
inline constexpr QLatin1StringView speechCharacterId("C:\\Windows\\msagent\\chars\\merlin.acs");

// What the program needs of the speech character: it is never seen, only heard.
class ISpeechCharacter
{
public:
    virtual ~ISpeechCharacter() = default;

    // Loads the character named by id; false when none can be loaded (later calls are no-ops).
    virtual bool Load(const QString& id) = 0;
    // The language of the voice for the phrases from the next Speak on (VoiceList); text in
    // other scripts goes to the voices that read them.
    virtual void setVoice(const QString& language) = 0;
    // Queues the phrase and returns at once; false when it cannot be queued.
    virtual bool Speak(const QString& text) = 0;
    // Starts making the phrase for a text soon to be spoken, in the voice set now, so that its
    // Speak need not wait for it. Nothing for a character that makes phrases as it speaks them.
    virtual void prepare(const QString& text) { Q_UNUSED(text) }
    // Silences at once and drops everything queued.
    virtual void StopAll() = 0;
    // AudioOutput.Status: non-zero while any queued phrase is still being heard.
    virtual int Status() const = 0;
};
