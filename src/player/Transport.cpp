/*
 * Carries out the transport commands on three media players, the speech and the show state.
 * Previous, Next and PlaySelected settle what should play and then leave the playing to the
 * sequencer's Play(). The air log is optional and is fetched from the sequencer at each use.
 */
#include "player/Transport.h"

#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "player/IAirLog.h"
#include "player/IDisplay.h"
#include "player/PauseGroup.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "playlist/IPlaylist.h"

Transport::Transport(ShowState& state, Sequencer& sequencer, IMediaPlayer& mp1, IMediaPlayer& mp2,
                     IMediaPlayer& mp3, ISpeechCharacter& spk, IDisplay& display)
    : m_state(state), m_sequencer(sequencer), m_mp1(mp1), m_mp2(mp2), m_mp3(mp3), m_spk(spk),
      m_display(display)
{}

void Transport::Pause()
{
    m_spk.StopAll();
    // The jingle and a fading track pause and resume with the track.
    PauseGroup::toggle({&m_mp1, &m_mp2, &m_mp3});
    // Asked after the toggle, so the log is told the new state.
    if (IAirLog* log = m_sequencer.airLog())
        log->showPaused(PauseGroup::anyPaused({&m_mp1, &m_mp2, &m_mp3}));
}

void Transport::Stop()
{
    // This comes before the players are stopped, because whether one of them is paused decides the
    // reason that is logged.
    aired(PauseGroup::anyPaused({&m_mp1, &m_mp2, &m_mp3}) ? Air::End::PauseStop : Air::End::Stop);
    m_spk.StopAll();
    m_display.setDisplayText(u"(stopped)"_qs);
    m_state.stopped();
    m_mp1.Stop();
    m_mp1.setCurrentPosition(0);
    m_mp2.Stop();
    m_mp3.Stop();
}

void Transport::Previous()
{
    // Speech is silenced even when there is no earlier entry to go to.
    m_spk.StopAll();
    if (!canGoPrevious())
        return;
    // Stop() below reports an ending of its own, so this reason has to reach the log first.
    aired(Air::End::Previous);
    m_state.stepBack();
    Stop();
    m_sequencer.Play();
}

void Transport::Next()
{
    // Unlike in Previous(), speech goes on when there is nowhere to go.
    if (!canGoNext())
        return;
    aired(Air::End::Next);
    m_spk.StopAll();
    m_sequencer.Play();
}

bool Transport::canGoNext() const
{
    const IPlaylist* playlist = m_sequencer.playlist();
    // With 5 entries the last position is 4, so i may be at most 3; an empty playlist refuses an i
    // of 0 as well.
    return playlist && m_state.i() < playlist->count() - 1;
}

bool Transport::canGoPrevious() const
{
    // Nothing before the first entry, and nothing current before anything played.
    return m_state.i() > 0;
}

void Transport::PlaySelected()
{
    const IPlaylist* playlist = m_sequencer.playlist();
    // A missing playlist is treated like one without a selection: speech stops and nothing else
    // changes.
    const int selected = playlist ? playlist->selected() : -1;
    if (selected < 0) {
        m_spk.StopAll();
        return;
    }
    m_state.pickEntry(selected);
    m_sequencer.Play();
}

void Transport::aired(Air::End endedBy)
{
    if (IAirLog* log = m_sequencer.airLog())
        log->allEnded(endedBy);
}
