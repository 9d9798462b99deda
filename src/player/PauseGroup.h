#pragma once

#include <initializer_list>

class IMediaPlayer;

// Pause and resume for everything a show has playing at once: the track, the jingle under it
// and the track fading out. With only the track it is the plain Pause and resume.
namespace PauseGroup {

// True when any of them is paused.
bool anyPaused(std::initializer_list<IMediaPlayer*> players);
// Resumes every paused one, when any is paused; else pauses every playing one.
void toggle(std::initializer_list<IMediaPlayer*> players);
void resume(std::initializer_list<IMediaPlayer*> players);

} // namespace PauseGroup
