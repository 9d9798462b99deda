#pragma once

#include <QString>

// What the desktop's media controls may do with the player: the same commands as its buttons,
// and what it is playing. The composition root implements it over the player window.
class IPlaybackControl
{
public:
    enum State
    {
        Stopped = 0,
        Paused = 1,
        Playing = 2
    };

    // The current track as the announcement names it, with the location its entry leads to (a
    // local absolute path, a stream's URL or a Windows path left as written); all empty and
    // index -1 when none.
    struct Track
    {
        QString artist;
        QString title;
        QString path;
        int index = -1;

        friend bool operator==(const Track&, const Track&) = default;
    };

    virtual ~IPlaybackControl() = default;

    // The Play command.
    virtual void play() = 0;
    // The Pause button: pauses while playing, resumes while paused.
    virtual void pause() = 0;
    // Pauses while playing; otherwise the Play command.
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;

    // The media player's state: Stopped, Paused or Playing.
    virtual int playState() const = 0;
    virtual Track currentTrack() const = 0;
};
