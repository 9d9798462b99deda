/*
 * Lowers a track's volume in timer steps until its end, then stops the player. start() cuts an
 * earlier fade first, and step() arms the next timer itself. Each start and cut raises
 * m_generation, so a timer left from an older fade does nothing.
 */
#include "player/FadeOut.h"

#include "platform/IClock.h"
#include "platform/IMediaPlayer.h"
#include "player/ShowTiming.h"

#include <utility>

namespace {
constexpr double stepTime = 0.1;
}

FadeOut::FadeOut(IClock& clock) : m_clock(clock) {}

FadeOut::~FadeOut()
{
    // Timers still pending hold only a weak pointer to this, and do nothing once it has expired.
    m_alive.reset();
}

void FadeOut::start(IMediaPlayer& player, double overlap)
{
    cut();
    m_player = &player;
    m_overlap = overlap;
    step(++m_generation);
}

void FadeOut::cut()
{
    ++m_generation;
    // The pointer is cleared before Stop(), so running() is already false for anything that Stop()
    // sets off.
    if (IMediaPlayer* player = std::exchange(m_player, nullptr))
        player->Stop();
}

void FadeOut::step(unsigned generation)
{
    if (generation != m_generation || !m_player)
        return;
    const double duration = m_player->Duration();
    const double left = duration - m_player->CurrentPosition();
    if (m_player->PlayState() == IMediaPlayer::Stopped || (duration > 0 && left <= 0)) {
        cut();
        return;
    }
    // A length the player cannot tell for a moment keeps the level where it was.
    if (duration > 0)
        m_player->setVolume(ShowTiming::fadeOutVolume(left, m_overlap));
    m_clock.after(stepTime, [this, alive = std::weak_ptr<int>(m_alive), generation] {
        if (!alive.expired())
            step(generation);
    });
}
