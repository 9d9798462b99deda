#pragma once

#include "player/SequenceTask.h"

#include <coroutine>
#include <functional>
#include <memory>

class IClock;
class IDisplay;
class IMediaPlayer;
class IPlaylist;
class ISettingsValues;
class ISpeechCharacter;
struct PlayerState;

// The Play command and the playback sequence it runs: for each entry after i, open it,
// announce it, play it lowered, fade it up once the voice is silent, then scroll the display
// until the track ends.
//
// A sequence is a coroutine on the UI thread. Every wait parks it and returns to Qt's event
// loop; a clock timer resumes it at the deadline, so other commands run in between and nothing
// spins. A start request destroys the parked sequence (it takes no further step) and starts a
// new one, so sequences never nest. A wait that comes due while a modal window opened after the
// sequence started is still open waits on until that window has closed.
class Sequencer
{
public:
    Sequencer(PlayerState& state, IMediaPlayer& mp1, ISpeechCharacter& spk, IDisplay& display,
              IClock& clock);
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // The settings window, which holds the playlist and the values, comes later than the player.
    void attach(IPlaylist& playlist, ISettingsValues& values);
    IPlaylist* playlist() const { return m_playlist; }

    void Play();

    // Told when a track has started, could not be opened, and when the list has run out.
    void setTrackObserver(std::function<void()> observer) { m_trackObserver = std::move(observer); }

    // Sequences whose frames are alive: 0 or 1 outside a start request.
    int liveSequences() const { return m_live; }

private:
    struct Wait;
    struct LiveCount;

    void start();
    SequenceTask run();
    void park(std::coroutine_handle<> h, double seconds);
    void arm(double seconds);
    void wake(unsigned generation);
    void trackChanged();
    void refresh();
    void scrollStep();
    void rebuildText();
    void showLine();
    double gain() const;
    double fadeUpTime() const;

    PlayerState& m_state;
    IMediaPlayer& m_mp1;
    ISpeechCharacter& m_spk;
    IDisplay& m_display;
    IClock& m_clock;
    IPlaylist* m_playlist = nullptr;
    ISettingsValues* m_values = nullptr;
    std::function<void()> m_trackObserver;

    unsigned m_generation = 0;
    std::coroutine_handle<> m_parked;
    double m_deadline = 0;
    int m_live = 0;
    // Timer callbacks outliving the sequencer see it expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
