#pragma once

#include "FakeClock.h"

#include "platform/ISpeechCharacter.h"

#include <QStringList>

#include <algorithm>

// A voice in simulated time: every phrase is heard for one second.
class TimedSpeech : public ISpeechCharacter
{
public:
    explicit TimedSpeech(const FakeClock& c) : clock(c) {}
    bool Load(const QString&) override { return true; }
    void setVoice(const QString&) override {}
    bool Speak(const QString& text) override
    {
        spoken << text;
        until = std::max(until, clock.t) + 1.0;
        return true;
    }
    void StopAll() override { until = 0; }
    int Status() const override { return clock.t < until ? 1 : 0; }

    const FakeClock& clock;
    QStringList spoken;
    double until = 0;
};
