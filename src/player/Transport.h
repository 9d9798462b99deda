#pragma once

#include "player/IAirLog.h"

class IDisplay;
class IMediaPlayer;
class ISpeechCharacter;
class Sequencer;
class ShowState;

// Pause, Stop, Previous, Next and the double-click in the playlist. They steer a running
// sequence only through i, stopit and the media player's state.
class Transport
{
public:
    Transport(ShowState& state, Sequencer& sequencer, IMediaPlayer& mp1, IMediaPlayer& mp2,
              IMediaPlayer& mp3, ISpeechCharacter& spk, IDisplay& display);

    void Pause();
    void Stop();
    void Previous();
    void Next();
    void PlaySelected();
    // Whether Next and Previous would do anything; the desktop's controls ask the same.
    bool canGoNext() const;
    bool canGoPrevious() const;

private:
    // What is on air ends for the given reason.
    void aired(Air::End endedBy);

    ShowState& m_state;
    Sequencer& m_sequencer;
    IMediaPlayer& m_mp1;
    IMediaPlayer& m_mp2;
    IMediaPlayer& m_mp3;
    ISpeechCharacter& m_spk;
    IDisplay& m_display;
};
