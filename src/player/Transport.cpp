#include "player/Transport.h"

#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "player/IDisplay.h"
#include "player/PauseGroup.h"
#include "player/PlayerState.h"
#include "player/Sequencer.h"
#include "playlist/IPlaylist.h"

Transport::Transport(PlayerState& state, Sequencer& sequencer, IMediaPlayer& mp1, IMediaPlayer& mp2,
                     IMediaPlayer& mp3, ISpeechCharacter& spk, IDisplay& display)
    : m_state(state), m_sequencer(sequencer), m_mp1(mp1), m_mp2(mp2), m_mp3(mp3), m_spk(spk),
      m_display(display)
{}

void Transport::Pause()
{
    m_spk.StopAll();
    // The jingle and a fading track pause and resume with the track.
    PauseGroup::toggle({&m_mp1, &m_mp2, &m_mp3});
}

void Transport::Stop()
{
    m_spk.StopAll();
    m_display.setDisplayText(u"(stopped)"_qs);
    m_state.stopit = true;
    m_mp1.Stop();
    m_mp1.setCurrentPosition(0);
    m_mp2.Stop();
    m_mp3.Stop();
    // Stepping back to before the stopped entry makes the next Play start that entry again,
    // the first one included.
    if (m_state.i >= 0)
        --m_state.i;
}

void Transport::Previous()
{
    m_spk.StopAll();
    // Nothing before the first entry, and nothing current before anything played.
    if (m_state.i <= 0)
        return;
    --m_state.i;
    Stop();
    m_sequencer.Play();
}

void Transport::Next()
{
    const IPlaylist* playlist = m_sequencer.playlist();
    if (!playlist || m_state.i >= playlist->count() - 1)
        return;
    m_spk.StopAll();
    m_sequencer.Play();
}

void Transport::PlaySelected()
{
    const IPlaylist* playlist = m_sequencer.playlist();
    const int selected = playlist ? playlist->selected() : -1;
    if (selected < 0) {
        m_spk.StopAll();
        return;
    }
    m_state.i = static_cast<std::int16_t>(selected - 1);
    m_sequencer.Play();
}
