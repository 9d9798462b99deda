/*
 * Pauses and resumes several players as one. toggle() looks for a paused player first, so with one
 * paused and another playing it resumes the first and leaves the second alone. Null pointers are
 * skipped, so a player that is not set may be passed.
 */
#include "player/PauseGroup.h"

#include "platform/IMediaPlayer.h"

namespace PauseGroup {

bool anyPaused(std::initializer_list<IMediaPlayer*> players)
{
    for (IMediaPlayer* p : players)
        if (p && p->PlayState() == IMediaPlayer::Paused)
            return true;
    return false;
}

void resume(std::initializer_list<IMediaPlayer*> players)
{
    for (IMediaPlayer* p : players)
        if (p && p->PlayState() == IMediaPlayer::Paused)
            p->Play();
}

void toggle(std::initializer_list<IMediaPlayer*> players)
{
    if (anyPaused(players)) {
        resume(players);
        return;
    }
    for (IMediaPlayer* p : players)
        if (p && p->PlayState() == IMediaPlayer::Playing)
            p->Pause();
}

} // namespace PauseGroup
