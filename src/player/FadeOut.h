#pragma once

#include <memory>

class IClock;
class IMediaPlayer;

// The fade-out of a crossfade: the ending track, on a player of its own, falls linearly to
// silence at its end while the sequence goes on with the next one. Its level follows the
// track's position, so a paused track holds its level. It steps on clock timers ten times a
// second (the media player smooths each step), only while it runs; at the end, or once the player
// has stopped, it stops the player and ends.
class FadeOut
{
public:
    explicit FadeOut(IClock& clock);
    ~FadeOut();
    FadeOut(const FadeOut&) = delete;
    FadeOut& operator=(const FadeOut&) = delete;

    void start(IMediaPlayer& player, double overlap);
    // Stops the player at once.
    void cut();
    bool running() const { return m_player != nullptr; }

private:
    void step(unsigned generation);

    IClock& m_clock;
    IMediaPlayer* m_player = nullptr;
    double m_overlap = 0;
    unsigned m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
