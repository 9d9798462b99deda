#pragma once

#include "platform/FileFailure.h"
#include "platform/TrackTags.h"

#include <QString>

#include <functional>

// What the player window and the sequencer need of a media player. Calls that can fail
// return false instead of throwing, so no error crosses Qt's event loop.
class IMediaPlayer
{
public:
    enum State
    {
        Stopped = 0,
        Paused = 1,
        Playing = 2
    };

    virtual ~IMediaPlayer() = default;

    // Opens the file, or the http(s) stream, at once; false (and nothing open) when it cannot
    // be opened or decoded. A player may take a file that opened before and has not changed
    // since as opened and finish its open in the background; should that open still fail,
    // Play tells it.
    virtual bool setFileName(const QString& path) = 0;
    virtual QString FileName() const = 0;
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Elapsed seconds of the open file.
    virtual double CurrentPosition() const = 0;
    virtual void setCurrentPosition(double seconds) = 0;
    // Length of the open file in seconds; 0 when unknown or nothing is open.
    virtual double Duration() const = 0;
    virtual State PlayState() const = 0;
    // Hundredths of a decibel: 0 full, negative quieter.
    virtual void setVolume(long hundredthsDb) = 0;
    virtual long Volume() const = 0;
    // The track's leveling gain in dB, on top of Volume. Set before a file opens, it holds from
    // that file's first sample on.
    virtual void setLevelGain(double db) = 0;
    // The artist and title tags; "" when the file has none or nothing is open. ok is false when
    // the tags of an open file cannot be read.
    virtual QString artist(bool* ok = nullptr) const = 0;
    virtual QString title(bool* ok = nullptr) const = 0;
    // Everything read of the open file's tags at its open; empty for a stream or nothing open.
    virtual TrackTags tags() const = 0;
    // Why the last file could not be opened, where that is known.
    virtual FileFailure::Reason failure() const = 0;
    // Called from the event loop each time the open file has played to its end or failed while
    // playing, once PlayState reads 0. One handler; setting another replaces it.
    virtual void setEndHandler(std::function<void()> handler) = 0;
};
