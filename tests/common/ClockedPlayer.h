#pragma once

#include "FakeClock.h"
#include "FakeMediaPlayer.h"

#include <QHash>

// A fake media player whose position runs with the simulated clock while it plays; a file of
// known length stops by itself at its end and tells its end handler then. Every command is
// noted with its time.
class ClockedPlayer : public FakeMediaPlayer
{
public:
    explicit ClockedPlayer(FakeClock& c) : clock(c) {}

    bool setFileName(const QString& path) override
    {
        note(u"FileName="_qs + path);
        const bool ok = FakeMediaPlayer::setFileName(path);
        duration = lengths.value(path, 0);
        expectEnd();
        return ok;
    }
    bool Play() override
    {
        settle();
        note(u"Play"_qs);
        const bool ok = FakeMediaPlayer::Play();
        expectEnd();
        return ok;
    }
    void Pause() override
    {
        settle();
        note(u"Pause"_qs);
        FakeMediaPlayer::Pause();
        expectEnd();
    }
    void Stop() override
    {
        settle();
        note(u"Stop"_qs);
        FakeMediaPlayer::Stop();
        expectEnd();
    }
    double CurrentPosition() const override
    {
        settle();
        return position;
    }
    State PlayState() const override
    {
        settle();
        return state;
    }
    void setCurrentPosition(double seconds) override
    {
        settle();
        FakeMediaPlayer::setCurrentPosition(seconds);
        expectEnd();
    }
    void setVolume(long v) override
    {
        FakeMediaPlayer::setVolume(v);
        levels << std::make_pair(clock.t, v);
    }

    // Time of the first command that starts with the text, after a given time; -1 if none.
    double when(const QString& command, double after = -1) const
    {
        for (const auto& [t, c] : timeline)
            if (t > after && c.startsWith(command))
                return t;
        return -1;
    }

    FakeClock& clock;
    QHash<QString, double> lengths;
    QList<std::pair<double, QString>> timeline;
    QList<std::pair<double, long>> levels;

private:
    void note(const QString& command) { timeline << std::make_pair(clock.t, command); }
    // The end of what plays now, at its time; any command before then makes it another.
    void expectEnd()
    {
        ++m_plays;
        if (state != Playing || duration <= 0)
            return;
        clock.after(duration - position, [this, play = m_plays] {
            if (play != m_plays || state != Playing)
                return;
            position = duration;
            since = clock.t;
            end();
        });
    }
    void settle() const
    {
        auto* self = const_cast<ClockedPlayer*>(this);
        if (state == Playing) {
            self->position += clock.t - since;
            if (duration > 0 && position >= duration) {
                self->position = duration;
                self->state = Stopped;
            }
        }
        self->since = clock.t;
    }

    double since = 0;
    unsigned m_plays = 0;
};
