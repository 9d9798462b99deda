#pragma once

#include "platform/ISpeechCharacter.h"

#include <QStringList>

// Records the calls; a phrase is "heard" until the test calls finish() or StopAll runs.
class FakeSpeechCharacter : public ISpeechCharacter
{
public:
    bool Load(const QString& id) override
    {
        log << u"Load "_qs + id;
        loaded = loadable;
        return loaded;
    }
    void setVoice(const QString& language) override { voice = language; }
    bool Speak(const QString& text) override
    {
        log << u"Speak "_qs + text;
        if (!loaded || failSpeak)
            return false;
        spoken << text;
        ++queued;
        return true;
    }
    void prepare(const QString& text) override { prepared << text; }
    void StopAll() override
    {
        log << u"StopAll"_qs;
        queued = 0;
    }
    int Status() const override { return queued > 0 ? 1 : 0; }

    // The oldest queued phrase has been heard.
    void finish()
    {
        if (queued > 0)
            --queued;
    }

    QStringList log;
    QStringList spoken;
    // What was made ahead, apart from the log: it changes nothing that is heard.
    QStringList prepared;
    QString voice = u"de"_qs;
    int queued = 0;
    bool loadable = true;
    bool loaded = true;
    bool failSpeak = false;
};
