#pragma once

#include "platform/IMediaPlayer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// What the desktop's media controls may do with the player: the same commands as its buttons,
// and what it is playing. The composition root implements it over the player window.
class IPlaybackControl
{
public:
    // The current track as the announcement names it, with the location its entry leads to (a
    // local absolute path, a stream's URL or a Windows path left as written); all empty and
    // index -1 when none.
    struct Track
    {
        QString artist;
        QString title;
        QString album;
        // Where the entry leads: a local path or an address.
        QString path;
        QUrl url;
        int index = -1;
        // Microseconds; 0 while unknown.
        qint64 length = 0;

        friend bool operator==(const Track&, const Track&) = default;
    };

    // How opened files join the playlist.
    enum class OpenMode
    {
        // The first of them plays unless a track is playing (the command line).
        PlayUnlessPlaying,
        // The first of them plays (an address opened by the desktop).
        Play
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
    // As the Next and Previous buttons guard themselves.
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;

    // What plays: the track, or the jingle between two tracks.
    virtual IMediaPlayer::State playState() const = 0;
    virtual Track currentTrack() const = 0;
    // Entries in the playlist, and the index i of the current one (-1 before the first).
    virtual int entryCount() const = 0;
    virtual int currentIndex() const = 0;

    // Microseconds into the open track.
    virtual qint64 position() const = 0;
    // True while an open track of known length can be moved in.
    virtual bool seekable() const = 0;
    // Moves within the open track, as the position bar does.
    virtual void setPosition(qint64 microseconds) = 0;

    // Linear 0..1 over music and voice alike.
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;

    // Appends the files, playlists and addresses given as absolute paths or URLs.
    virtual void open(const QStringList& locations, OpenMode mode) = 0;
};
