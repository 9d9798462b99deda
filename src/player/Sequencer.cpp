/*
 * Plays the show as one coroutine, run(), that goes from entry to entry: announcement, fade-up,
 * scrolling display, then a crossfade, a jingle or a station ID. At each wait the coroutine is
 * parked with a deadline; clock timers call wake(), which resumes it, and a player's end brings
 * the deadline forward through endHeard(). start() replaces a sequence by destroying the parked
 * coroutine and raising m_generation. Play() starts nothing until attach() has given a playlist.
 */
#include "player/Sequencer.h"

#include "locations/EntryFolder.h"
#include "locations/EntryLocation.h"
#include "platform/IClock.h"
#include "platform/IMediaPlayer.h"
#include "platform/ISpeechCharacter.h"
#include "player/AnnounceRules.h"
#include "player/Announcement.h"
#include "player/AnnouncementTemplate.h"
#include "player/DisplayLine.h"
#include "player/FadeUp.h"
#include "player/IDisplay.h"
#include "player/ITrackLevels.h"
#include "player/LeadInSpeech.h"
#include "player/Leveling.h"
#include "player/PauseGroup.h"
#include "player/ShowState.h"
#include "player/ShowTiming.h"
#include "player/SpokenTime.h"
#include "playlist/IPlaylist.h"
#include "settings/ISettingsValues.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"

#include <algorithm>
#include <optional>

namespace {
// The voice as the show hears it: what it was given to speak.
class HeardSpeech : public ISpeechCharacter
{
public:
    explicit HeardSpeech(ISpeechCharacter& voice) : m_voice(voice) {}

    bool Load(const QString& id) override { return m_voice.Load(id); }
    void setVoice(const QString& language) override { m_voice.setVoice(language); }
    bool Speak(const QString& text) override
    {
        const bool said = m_voice.Speak(text);
        // Text the voice refused is not kept, so an announcement nobody heard stays out of the
        // log.
        if (said)
            spoken = text;
        return said;
    }
    void StopAll() override { m_voice.StopAll(); }
    int Status() const override { return m_voice.Status(); }

    std::optional<QString> spoken;

private:
    ISpeechCharacter& m_voice;
};

// How often the voice is asked whether it has finished, in seconds.
constexpr double speechPoll = 0.5;
// How often a wait held by a modal window looks again.
constexpr double heldPoll = 0.05;
// How often the end of a jingle of unknown length is looked for.
constexpr double jinglePoll = 0.25;
// How many entries after the one opening are measured ahead.
constexpr int levelAhead = 3;
} // namespace

// What run() awaits. It suspends even for a wait of no length, so the sequence goes on from a
// clock timer and not from within the call that parked it.
struct Sequencer::Wait
{
    Sequencer& sequencer;
    double seconds;
    Until until = Until::Time;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { sequencer.park(h, seconds, until); }
    void await_resume() const noexcept {}
};

// Counts the run() coroutines whose frames exist. Destroying a parked coroutine destroys its
// locals too, so the count falls both at co_return and at destroy().
struct Sequencer::LiveCount
{
    explicit LiveCount(int& n) : count(n) { ++count; }
    ~LiveCount() { --count; }
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;
    int& count;
};

Sequencer::Sequencer(ShowState& state, IMediaPlayer& mp1, ISpeechCharacter& spk, IDisplay& display,
                     IClock& clock)
    : m_state(state), m_mp1(mp1), m_spk(spk), m_display(display), m_clock(clock), m_fadeOut(clock)
{
    m_mp1.setEndHandler([this] { endHeard(); });
}

Sequencer::~Sequencer()
{
    // The handlers capture this, so they come off before anything else goes; timers still in the
    // clock are silenced by resetting m_alive. A parked coroutine would never be resumed now, so
    // its frame is freed here.
    m_mp1.setEndHandler({});
    if (m_mp2)
        m_mp2->setEndHandler({});
    m_alive.reset();
    if (m_parked)
        m_parked.destroy();
}

void Sequencer::attach(IPlaylist& playlist, ISettingsValues& values, EntryFolder& folder)
{
    // Only pointers are kept: all three objects must live as long as the sequence uses them.
    m_playlist = &playlist;
    m_values = &values;
    m_folder = &folder;
}

// handOver must leave the ending track on mp3, because beginCrossfade() fades that player right
// after calling it.
void Sequencer::setShowPlayers(IMediaPlayer& mp2, IMediaPlayer& mp3, std::function<void()> handOver)
{
    m_mp2 = &mp2;
    m_mp3 = &mp3;
    m_handOver = std::move(handOver);
    m_mp2->setEndHandler([this] {
        // Logged here and not only in run(), because a jingle may play out under the next track,
        // when run() no longer watches for its end.
        airEnded(Air::Slot::Jingle, Air::End::End);
        endHeard();
    });
}

void Sequencer::Play()
{
    m_state.playRequested();
    // A paused jingle or fading track counts as a paused show, even while mp1 is stopped.
    if (PauseGroup::anyPaused({&m_mp1, m_mp2, m_mp3})) {
        PauseGroup::resume({&m_mp1, m_mp2, m_mp3});
        if (m_airLog)
            m_airLog->showPaused(false);
        return;
    }
    if (!m_playlist || m_playlist->count() == 0)
        return;
    start();
}

void Sequencer::start()
{
    // A run() that is inside showFileError() is not parked and cannot be destroyed below; the
    // raised number makes it return when the message closes.
    ++m_generation;
    if (m_parked) {
        m_parked.destroy();
        m_parked = {};
    }
    // A new start cuts what the old sequence left playing under it.
    airEnded(Air::Slot::Voice, Air::End::Next);
    // The log is told before the players are stopped, so an end they report afterwards finds the
    // slot empty and Next stays the cause.
    airEnded(Air::Slot::Track, Air::End::Next);
    airEnded(Air::Slot::Jingle, Air::End::Next);
    m_fadeOut.cut();
    if (jinglePlaying())
        m_mp2->Stop();
    m_display.sequenceStarted();
    // m_running is read here before it is set, so the counters can tell a new show from a jump
    // within a running one.
    m_counters.sequenceStarted(m_clock.now(), !m_running);
    m_running = true;
    run();
}

SequenceTask Sequencer::run()
{
    // Kept in the frame and compared after each error message, since start() may have begun
    // another sequence while the message was up.
    const unsigned generation = m_generation;
    const LiveCount live(m_live);
    ShowState& s = m_state;
    for (;;) {
        m_folder->enter(m_values->values().browsePath);
        m_playlist->select(s.i() + 1);
        // i still names the entry before the one to open: with 3 entries, i = 2 ends the show.
        if (s.i() >= m_playlist->count() - 1) {
            m_display.setDisplayText(u"(stopped)"_qs);
            s.listEnded();
            m_running = false;
            trackChanged();
            co_return;
        }
        s.nextEntry();

        // The message names the entry as written; the player gets where it leads.
        const QString path = m_playlist->path(s.i());
        const QString file = EntryLocation::resolve(path, m_folder->path());
        m_mp1.setLevelGain(levelGain(file));
        const bool opened = m_mp1.setFileName(file);
        // Done even when the open failed, since the show goes on to the following entries either
        // way.
        measureAhead();
        if (!opened) {
            // An entry that cannot be opened is logged as started and at once ended by an error,
            // so it still appears in the log.
            airStarted(Air::Slot::Track, airItem(Air::Kind::Track, m_mp1, file));
            airEnded(Air::Slot::Track, Air::End::Error);
            // The player has stopped; the desktop hears of it before the message waits.
            trackChanged();
            m_display.showFileError(path, m_mp1.failure());
            if (generation != m_generation)
                co_return;
        }
        // The order matters: countAnnounced() is reached only for entries the playlist marks as
        // announced, so the others do not use up a turn.
        const bool announce =
            m_playlist->announced(s.i()) &&
            m_counters.countAnnounced(AnnounceRules::every(m_values->values().announceEvery));
        // Otherwise a track without an announcement would be logged with the text of an earlier
        // one.
        m_saidAnnouncement.clear();
        if (announce)
            announceTrack();
        m_counters.trackStarted();
        // After a failed open nothing is there to play: one message per bad track is enough.
        if (opened) {
            Air::Item item = airItem(Air::Kind::Track, m_mp1, file);
            item.announcedText = m_saidAnnouncement;
            const bool playing = m_mp1.Play();
            airStarted(Air::Slot::Track, item);
            if (!playing) {
                airEnded(Air::Slot::Track, Air::End::Error);
                m_display.showFileError(path, m_mp1.failure());
                if (generation != m_generation)
                    co_return;
            }
        }
        // A gain of 10 dB gives -1000 under the voice; a track without an announcement starts at
        // full volume, 0.
        setLevel(announce ? FadeUp::loweredVolume(gain()) : 0);
        trackChanged();
        prepareNext();

        if (announce) {
            // The voice's status is first asked after one wait, so a voice that takes a moment to
            // begin is not taken as finished.
            do {
                s.restartScroll(1);
                refresh();
                co_await Wait{*this, speechPoll};
            } while (m_spk.Status() != 0);
            airEnded(Air::Slot::Voice, Air::End::End);

            // Once nothing plays (the track ended under the voice), there is nothing to fade.
            const double first = FadeUp::start(gain());
            const double step = FadeUp::step(fadeUpTime());
            // The levels are those of FadeUp::series(), each set after its wait. Gain 10 and time
            // 2 give a start of -1000 and a step of 46: 22 levels in about 2.2 seconds, the last
            // at -34.
            for (int k = 0; first + k * step <= 0 && !over(Until::Silence); ++k) {
                s.restartScroll(1);
                refresh();
                co_await Wait{*this, FadeUp::stepTime, Until::Silence};
                // Asked again because the wait may have ended early, with the track and the jingle
                // both stopped.
                if (!over(Until::Silence))
                    setLevel(std::lrint(first + k * step));
            }
        }

        bool crossing = false;
        double overlap = 0;
        // Each outer pass scrolls once through the text and each inner pass moves it one step,
        // until the track ends or the crossfade is due.
        while (!crossing && !trackOver()) {
            s.restartScroll(0);
            do {
                scrollStep();
                overlap = crossfadeOverlap();
                if (overlap <= 0) {
                    co_await Wait{*this, s.RefTime(), Until::TrackEnd};
                    // In a do loop, continue goes to the condition, so the track's end and the end
                    // of the text are still tested.
                    continue;
                }
                // The step ends early when the crossfade is due within it.
                const double stepEnd = m_clock.now() + s.RefTime();
                for (;;) {
                    const double until = ShowTiming::untilCrossfade(
                        m_mp1.Duration(), m_mp1.CurrentPosition(), overlap);
                    crossing = until <= 0;
                    const double left = stepEnd - m_clock.now();
                    if (crossing || left <= 0 || trackOver())
                        break;
                    // With 0.2 s left in the step and the crossfade due in 0.05 s, this waits 0.05
                    // s and the next pass looks again. The position is read afresh each time, so a
                    // seek or a pause is taken into account.
                    co_await Wait{*this, std::min(left, until), Until::TrackEnd};
                }
            } while (!crossing && !trackOver() && s.c() < s.TextToShow().size());
        }

        // After Stop the transport has told why the track ended.
        airEnded(Air::Slot::Track, Air::End::End);
        if (crossing) {
            beginCrossfade(overlap);
        } else if (s.stopit()) {
            // Cleared so that the next start() counts as a new show.
            m_running = false;
            co_return;
        }

        // A station ID that is due takes the place of the jingle; next() is then not called, so
        // the jingle keeps its turn.
        const bool station = stationFileDue();
        if (station || jingleFollows()) {
            // Counted before the file is opened, so one that cannot be opened is not tried again
            // at the very next track change.
            if (station)
                m_counters.stationIdGiven(m_clock.now());
            const QString jingle = station ? m_values->values().stationId.trimmed()
                                           : m_jingles.next(m_values->jinglePaths());
            const QString jingleFile = EntryLocation::resolve(jingle, m_folder->path());
            const Air::Kind kind = station ? Air::Kind::StationId : Air::Kind::Jingle;
            m_mp2->setLevelGain(levelGain(jingleFile));
            if (!m_mp2->setFileName(jingleFile)) {
                airStarted(Air::Slot::Jingle, airItem(kind, *m_mp2, jingleFile));
                airEnded(Air::Slot::Jingle, Air::End::Error);
                m_display.showFileError(jingle, m_mp2->failure());
                if (generation != m_generation)
                    co_return;
            } else {
                // setLevel() may have lowered this player under an earlier announcement, so it is
                // put back to full volume.
                m_mp2->setVolume(0);
                const bool playing = m_mp2->Play();
                airStarted(Air::Slot::Jingle, airItem(kind, *m_mp2, jingleFile));
                if (!playing)
                    airEnded(Air::Slot::Jingle, Air::End::Error);
            }
            while (m_mp2->PlayState() != IMediaPlayer::Stopped) {
                const double until = ShowTiming::untilStartNext(
                    startNextDelay(), m_mp2->CurrentPosition(), m_mp2->Duration());
                // A paused jingle holds the next track back.
                const bool paused = m_mp2->PlayState() == IMediaPlayer::Paused;
                // Leaving the loop here lets the jingle play on under the next track.
                if (until <= 0 && !paused)
                    break;
                // The wait is capped at 0.25 s, so a pause or a changed delay is noticed soon:
                // with 3 s to go it waits 0.25 s, with 0.1 s to go it waits 0.1 s.
                co_await Wait{*this, paused ? jinglePoll : std::min(until, jinglePoll),
                              Until::JingleEnd};
            }
            // A jingle that plays on is not logged as ended here; the end handler of mp2 does that
            // later.
            if (!jinglePlaying())
                airEnded(Air::Slot::Jingle, Air::End::End);
            // Stop while the jingle played ends the show there.
            if (s.stopit()) {
                m_running = false;
                co_return;
            }
        }
    }
}

QStringList Sequencer::leadIn() const
{
    if (!m_values)
        return {};
    return leadIn(m_clock.wallTime());
}

// Only asks what is due and marks nothing as given, so prepareNext() can call it ahead of time.
// The time call must stay first, since announceTrack() takes it off the front.
QStringList Sequencer::leadIn(const QDateTime& wall) const
{
    const SettingsValues& v = m_values->values();
    QStringList before;
    if (!v.timeCall.trimmed().isEmpty() && m_counters.timeCallDue(wall)) {
        const QString time = SpokenTime::clock(wall.toLocalTime().time(), v.voice);
        before << AnnouncementTemplate::render(v.timeCall, {{u"time"_qs, time}});
    }
    if (stationTextDue())
        before << v.stationId;
    return before;
}

void Sequencer::announceTrack()
{
    // The clock is read once, so the test for the time call and the time spoken cannot fall on two
    // sides of a minute.
    const QDateTime wall = m_clock.wallTime();
    const QStringList before = leadIn(wall);
    // Asked before announcedAt() below, which tells the counters of this announcement and may
    // change the answer.
    const bool timeCalled = !m_values->values().timeCall.trimmed().isEmpty() &&
                            m_counters.timeCallDue(wall) && !before.isEmpty();
    const QTime time = wall.toLocalTime().time();
    m_counters.announcedAt(wall);
    // leadIn() has already put the station ID into the phrase; it is marked as given only after
    // that, or it would not have been due there.
    if (stationTextDue())
        m_counters.stationIdGiven(m_clock.now());
    LeadInSpeech lead(m_spk, before);
    // heard wraps lead, not the other way round, so heard.spoken is the announcement without what
    // lead puts before it.
    HeardSpeech heard(before.isEmpty() ? m_spk : static_cast<ISpeechCharacter&>(lead));
    AnnounceTrack(m_state, m_mp1, heard, *m_playlist, *m_values, m_folder->path(), time);
    if (!heard.spoken)
        return;
    // The time call is its own item on air; a spoken station ID goes with the announcement.
    QStringList rest = before;
    if (timeCalled) {
        Air::Item call;
        call.kind = Air::Kind::TimeCall;
        call.announcedText = rest.takeFirst();
        airStarted(Air::Slot::Voice, call);
    }
    // The station ID is joined on again for the log; the time call has its own item and is left
    // out.
    m_saidAnnouncement = AnnounceRules::joined(rest, *heard.spoken);
}

// A voice that is a program of the user's makes the next announcement's clip while this track
// plays, so that it speaks without a wait.
void Sequencer::prepareNext()
{
    const int k = m_state.i() + 1;
    if (m_values->values().speechCommand.trimmed().isEmpty() || k >= m_playlist->count() ||
        !m_playlist->announced(k))
        return;
    const QDateTime wall = m_clock.wallTime();
    m_spk.prepare(AnnounceRules::joined(
        leadIn(wall), upcomingAnnouncement(m_state, *m_playlist, *m_values, m_folder->path(), k,
                                           wall.toLocalTime().time())));
}

// The one setting holds either words to speak or a sound file. Words go before an announcement, a
// file plays on mp2, so this and stationFileDue() are never both true.
bool Sequencer::stationTextDue() const
{
    const SettingsValues& v = m_values->values();
    return !v.stationId.trimmed().isEmpty() && !AnnounceRules::isSoundFile(v.stationId) &&
           m_counters.stationIdDue(AnnounceRules::stationEvery(v.stationIdEvery), m_clock.now());
}

bool Sequencer::stationFileDue() const
{
    const SettingsValues& v = m_values->values();
    // An entry must follow, so the show does not end on a station ID.
    return m_mp2 && m_state.i() < m_playlist->count() - 1 &&
           AnnounceRules::isSoundFile(v.stationId) &&
           m_counters.stationIdDue(AnnounceRules::stationEvery(v.stationIdEvery), m_clock.now());
}

void Sequencer::park(std::coroutine_handle<> h, double seconds, Until until)
{
    m_parked = h;
    m_deadline = m_clock.now() + seconds;
    m_until = until;
    // Makes timers armed for earlier waits out of date; wake() ignores them.
    ++m_wait;
    arm(seconds);
}

void Sequencer::arm(double seconds)
{
    // The weak pointer is checked before any member is touched, as the timer may fire after the
    // sequencer is gone.
    m_clock.after(seconds, [this, alive = std::weak_ptr<int>(m_alive), wait = m_wait] {
        if (!alive.expired())
            wake(wait);
    });
}

void Sequencer::wake(unsigned wait)
{
    if (wait != m_wait || !m_parked)
        return;
    // The deadline stays where it was, so a wait that became due under the modal window goes on
    // within 0.05 s of its closing.
    if (m_display.held()) {
        arm(heldPoll);
        return;
    }
    // A timer that fires before the deadline is armed again for what is left.
    const double left = m_deadline - m_clock.now();
    if (left > 0) {
        arm(left);
        return;
    }
    // m_parked is emptied before the resume: the coroutine stores its next wait there, and a
    // start() called while it runs must not destroy a running frame.
    std::exchange(m_parked, {}).resume();
}

// A player has ended: the wait that waits for it is due now. The sequence goes on from the event
// loop, not inside the player's own call.
void Sequencer::endHeard()
{
    // A plain timed wait, such as the one for the voice, is never over by this test and keeps its
    // length.
    if (!m_parked || !over(m_until))
        return;
    m_deadline = m_clock.now();
    // The timer already pending becomes out of date, so the wait is resumed once, by the new one.
    ++m_wait;
    arm(0);
}

bool Sequencer::over(Until until) const
{
    switch (until) {
    case Until::TrackEnd:
        return trackOver();
    case Until::JingleEnd:
        return !jinglePlaying();
    // The fade-up goes on while a jingle still sounds, even if the track has ended, because
    // setLevel() raises both.
    case Until::Silence:
        return trackOver() && !jinglePlaying();
    case Until::Time:
        break;
    }
    return false;
}

// While the mouse holds the display, the end waits for it to let go.
bool Sequencer::trackOver() const
{
    return !m_state.si() && m_mp1.PlayState() == IMediaPlayer::Stopped;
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
    m_state.scrollStep();
    if (m_state.TextToShow().size() > DisplayLine::longestUnscrolled)
        m_display.setScrollPointer();
    showLine();
}

void Sequencer::rebuildText()
{
    m_state.showText(DisplayLine::trackText(m_state.i(), m_playlist->name(m_state.i())));
}

void Sequencer::showLine()
{
    // After Stop the line would name the stepped-back entry, not the one that was playing.
    if (m_state.stopit())
        return;
    // line() corrects the position through its reference, so it gets a copy and the state is
    // written only when the value changed.
    int c = m_state.c();
    const QString line = DisplayLine::line(m_state.TextToShow(), c, m_mp1.CurrentPosition());
    // A scroll that ran past the end of the text starts over.
    if (c != m_state.c())
        m_state.restartScroll(c);
    m_display.setDisplayText(line);
}

double Sequencer::gain() const
{
    return SettingsNumbers::valueOr(m_values->values().gain, SettingsDefaults::gain);
}

double Sequencer::fadeUpTime() const
{
    return SettingsNumbers::valueOr(m_values->values().fadeUp, SettingsDefaults::fadeUp);
}

void Sequencer::setLevel(long hundredthsDb)
{
    m_mp1.setVolume(hundredthsDb);
    // The jingle plays out under the next track at that track's level.
    if (jinglePlaying())
        m_mp2->setVolume(hundredthsDb);
}

bool Sequencer::jinglePlaying() const
{
    // A paused jingle counts as playing too.
    return m_mp2 && m_mp2->PlayState() != IMediaPlayer::Stopped;
}

bool Sequencer::jingleFollows() const
{
    return m_mp2 && m_state.i() < m_playlist->count() - 1 && !m_values->jinglePaths().isEmpty();
}

double Sequencer::startNextDelay() const
{
    return SettingsNumbers::valueOr(m_values->values().jingle, SettingsDefaults::startNext);
}

// The overlap in seconds, or 0 when there is to be no crossfade: it is switched off, no entry
// follows, or the track is not playing at the moment. run() asks at each scroll step, so a changed
// setting works within the current track.
double Sequencer::crossfadeOverlap() const
{
    if (!m_mp3 || !m_handOver || !m_values->values().crossfade ||
        m_state.i() >= m_playlist->count() - 1 || m_mp1.PlayState() != IMediaPlayer::Playing)
        return 0;
    const double set = SettingsNumbers::valueOr(m_values->values().cross, SettingsDefaults::cross);
    return ShowTiming::overlap(set, m_mp1.Duration());
}

void Sequencer::beginCrossfade(double overlap)
{
    // An older fade still running would be handed back to mp1: it ends first.
    m_fadeOut.cut();
    m_handOver();
    m_fadeOut.start(*m_mp3, overlap);
}

double Sequencer::levelGain(const QString& file) const
{
    if (!m_levels || !m_values->values().levelTracks)
        return 0;
    // A file whose loudness is not yet known plays without a change of level.
    return m_levels->gainFor(file, Leveling::target(m_values->values())).value_or(0);
}

void Sequencer::measureAhead()
{
    if (!m_levels || !m_values->values().levelTracks)
        return;
    QStringList files;
    // At entry 4 of 6 (counted from 0) last is min(5, 7) = 5, so just one entry is measured.
    const int last = std::min(m_playlist->count() - 1, m_state.i() + levelAhead);
    for (int k = m_state.i() + 1; k <= last; ++k)
        files << EntryLocation::resolve(m_playlist->path(k), m_folder->path());
    // upcoming() leaves the cycle where it is, so the jingle measured here is still the next to
    // play.
    if (jingleFollows())
        files << EntryLocation::resolve(m_jingles.upcoming(m_values->jinglePaths()),
                                        m_folder->path());
    m_levels->measureAhead(files);
}

Air::Item Sequencer::airItem(Air::Kind kind, const IMediaPlayer& player, const QString& file) const
{
    Air::Item item;
    item.kind = kind;
    // Nothing to read for a show that no one logs.
    if (!m_airLog)
        return item;
    const TrackTags tags = player.tags();
    item.album = tags.album;
    item.isrc = tags.isrc;
    item.location = file;
    // A track is logged under the names its announcement uses, a jingle or station ID under its
    // file's own tags.
    if (kind == Air::Kind::Track) {
        const Announcement::TrackNames names = announcedNames(m_state, m_mp1, *m_playlist);
        item.artist = names.artist;
        item.title = names.title;
    } else {
        item.artist = tags.artist;
        item.title = tags.title;
    }
    return item;
}

void Sequencer::airStarted(Air::Slot slot, const Air::Item& item)
{
    if (m_airLog)
        m_airLog->itemStarted(slot, item);
}

void Sequencer::airEnded(Air::Slot slot, Air::End endedBy)
{
    if (m_airLog)
        m_airLog->itemEnded(slot, endedBy);
}
