#include "player/Sequencer.h"

#include "platform/IClock.h"
#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "player/Announcement.h"
#include "player/DisplayLine.h"
#include "player/FadeUp.h"
#include "player/IDisplay.h"
#include "player/PlayerState.h"
#include "playlist/EntryLocation.h"
#include "playlist/IPlaylist.h"
#include "settings/ISettingsValues.h"
#include "settings/SettingsNumbers.h"

#include <QDir>

namespace {
constexpr double speechPoll = 0.5;
constexpr double fadeStepTime = 0.1;
// How often a wait held by a modal window looks again.
constexpr double heldPoll = 0.05;
} // namespace

struct Sequencer::Wait
{
    Sequencer& sequencer;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { sequencer.park(h, seconds); }
    void await_resume() const noexcept {}
};

struct Sequencer::LiveCount
{
    explicit LiveCount(int& n) : count(n) { ++count; }
    ~LiveCount() { --count; }
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;
    int& count;
};

Sequencer::Sequencer(PlayerState& state, IMediaPlayer& mp1, ISpeechCharacter& spk,
                     IDisplay& display, IClock& clock)
    : m_state(state), m_mp1(mp1), m_spk(spk), m_display(display), m_clock(clock)
{}

Sequencer::~Sequencer()
{
    m_alive.reset();
    if (m_parked)
        m_parked.destroy();
}

void Sequencer::attach(IPlaylist& playlist, ISettingsValues& values)
{
    m_playlist = &playlist;
    m_values = &values;
}

void Sequencer::Play()
{
    m_state.stopit = false;
    if (m_mp1.PlayState() == IMediaPlayer::Paused) {
        m_mp1.Play();
        return;
    }
    if (!m_playlist || m_playlist->count() == 0)
        return;
    start();
}

void Sequencer::start()
{
    ++m_generation;
    if (m_parked) {
        m_parked.destroy();
        m_parked = {};
    }
    m_display.sequenceStarted();
    run();
}

SequenceTask Sequencer::run()
{
    const unsigned generation = m_generation;
    const LiveCount live(m_live);
    PlayerState& s = m_state;
    for (;;) {
        const QString folder = m_values->browseFolder();
        if (!folder.isEmpty())
            QDir::setCurrent(folder);
        m_playlist->select(s.i + 1);
        if (s.i >= m_playlist->count() - 1) {
            m_display.setDisplayText(u"(stopped)"_qs);
            s.i = -1;
            trackChanged();
            co_return;
        }
        ++s.i;

        // The message names the entry as written; the player gets where it leads.
        const QString path = m_playlist->path(s.i);
        const bool opened = m_mp1.setFileName(EntryLocation::resolve(path, QDir::currentPath()));
        if (!opened) {
            // The player has stopped; the desktop hears of it before the message waits.
            trackChanged();
            m_display.showFileError(path);
            if (generation != m_generation)
                co_return;
        }
        AnnounceTrack(s, m_mp1, m_spk, *m_playlist, *m_values);
        // After a failed open nothing is there to play: one message per bad track is enough.
        if (opened && !m_mp1.Play()) {
            m_display.showFileError(path);
            if (generation != m_generation)
                co_return;
        }
        m_mp1.setVolume(FadeUp::loweredVolume(gain()));
        trackChanged();

        do {
            s.c = 1;
            refresh();
            co_await Wait{*this, speechPoll};
        } while (m_spk.Status() != 0);

        const double first = FadeUp::start(gain());
        const double step = FadeUp::step(fadeUpTime());
        for (int k = 0; first + k * step <= 0; ++k) {
            s.c = 1;
            refresh();
            co_await Wait{*this, fadeStepTime};
            m_mp1.setVolume(std::lrint(first + k * step));
        }

        do {
            s.c = 0;
            do {
                scrollStep();
                co_await Wait{*this, s.RefTime};
            } while (s.c < s.TextToShow.size());
        } while (m_mp1.PlayState() != IMediaPlayer::Stopped);

        if (s.stopit)
            co_return;
    }
}

void Sequencer::park(std::coroutine_handle<> h, double seconds)
{
    m_parked = h;
    m_deadline = m_clock.now() + seconds;
    arm(seconds);
}

void Sequencer::arm(double seconds)
{
    m_clock.after(seconds, [this, alive = std::weak_ptr<int>(m_alive), generation = m_generation] {
        if (!alive.expired())
            wake(generation);
    });
}

void Sequencer::wake(unsigned generation)
{
    if (generation != m_generation || !m_parked)
        return;
    if (m_display.held()) {
        arm(heldPoll);
        return;
    }
    const double left = m_deadline - m_clock.now();
    if (left > 0) {
        arm(left);
        return;
    }
    std::exchange(m_parked, {}).resume();
}

void Sequencer::trackChanged()
{
    if (m_trackObserver)
        m_trackObserver();
}

void Sequencer::refresh()
{
    rebuildText();
    showLine();
}

void Sequencer::scrollStep()
{
    rebuildText();
    if (!m_state.si)
        ++m_state.c;
    if (m_state.TextToShow.size() > DisplayLine::longestUnscrolled)
        m_display.setScrollPointer();
    showLine();
}

void Sequencer::rebuildText()
{
    m_state.TextToShow = DisplayLine::trackText(m_state.i, m_playlist->name(m_state.i));
}

void Sequencer::showLine()
{
    // After Stop the line would name the stepped-back entry, not the one that was playing.
    if (m_state.stopit)
        return;
    m_display.setDisplayText(
        DisplayLine::line(m_state.TextToShow, m_state.c, m_mp1.CurrentPosition()));
}

double Sequencer::gain() const
{
    return SettingsNumbers::valueOr(m_values->gainText(), SettingsNumbers::defaultGain);
}

double Sequencer::fadeUpTime() const
{
    return SettingsNumbers::valueOr(m_values->fadeUpText(), SettingsNumbers::defaultFadeUp);
}
