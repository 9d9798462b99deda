#pragma once

#include "player/AnnounceCounters.h"
#include "player/FadeOut.h"
#include "player/IAirLog.h"
#include "player/JingleCycle.h"
#include "player/SequenceTask.h"

#include <QDateTime>
#include <QStringList>

#include <coroutine>
#include <functional>
#include <memory>

class IClock;
class IDisplay;
class IMediaPlayer;
class IPlaylist;
class ISettingsValues;
class ISpeechCharacter;
class ITrackLevels;
class EntryFolder;
class ShowState;

// The Play command and the playback sequence it runs: for each entry after i, open it,
// announce it, play it lowered, fade it up once the voice is silent, then scroll the display
// until the track ends.
//
// The end of a track is taken when the player tells of it, so the next one follows at once; the
// display scrolls on its own beat meanwhile. A hand on the display holds the end back until it
// lets go.
//
// A sequence is a coroutine on the UI thread. Every wait parks it and returns to Qt's event
// loop; a clock timer resumes it at the deadline, so other commands run in between and nothing
// spins. A start request destroys the parked sequence (it takes no further step) and starts a
// new one, so sequences never nest. A wait that comes due while a modal window opened after the
// sequence started is still open waits on until that window has closed.
//
// The show's parts are off until they are set: jingles play on mp2 between tracks, and a
// crossfade hands the ending track over to mp3, which fades it out while mp1 opens the next.
// Only every n-th track may be announced; a time call at the turn of an hour and a spoken
// station ID go before an announcement, in its duck; a station ID that is a sound file plays
// between two tracks in a jingle's place.
class Sequencer
{
public:
    Sequencer(ShowState& state, IMediaPlayer& mp1, ISpeechCharacter& spk, IDisplay& display,
              IClock& clock);
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // The playlist, the settings values, and the folder that relative entries lead from, which
    // each pass makes the browse folder.
    void attach(IPlaylist& playlist, ISettingsValues& values, EntryFolder& folder);
    IPlaylist* playlist() const { return m_playlist; }
    // The jingle player, the fading player, and how to hand the playing track from mp1 over
    // to mp3 so that mp1 is free for the next one.
    void setShowPlayers(IMediaPlayer& mp2, IMediaPlayer& mp3, std::function<void()> handOver);

    // With level tracks on, each track and jingle gets its gain from levels at its open.
    void setTrackLevels(ITrackLevels& levels) { m_levels = &levels; }

    // Told of every item as it starts and ends on air; none by default.
    void setAirLog(IAirLog* log) { m_airLog = log; }
    IAirLog* airLog() const { return m_airLog; }

    void Play();

    // Told when a track has started, could not be opened, and when the list has run out.
    void setTrackObserver(std::function<void()> observer) { m_trackObserver = std::move(observer); }

    // What would be said before the next track's announcement, were it announced now: the
    // time call and the spoken station ID, each when it is due.
    QStringList leadIn() const;

    // Sequences whose frames are alive: 0 or 1 outside a start request.
    int liveSequences() const { return m_live; }
    // True from a start until the list has run out or a track has ended after Stop.
    bool running() const { return m_running; }

private:
    // What, besides its time, ends a wait.
    enum class Until
    {
        Time,
        TrackEnd,
        JingleEnd,
        // The track has ended and no jingle plays out under it.
        Silence
    };
    struct Wait;
    struct LiveCount;

    void start();
    SequenceTask run();
    QStringList leadIn(const QDateTime& wall) const;
    // The announcement of entry i, with what is due before it.
    void announceTrack();
    void prepareNext();
    bool stationTextDue() const;
    // The station ID's sound file, when it is due between the track that ends and the next.
    bool stationFileDue() const;
    void park(std::coroutine_handle<> h, double seconds, Until until);
    void arm(double seconds);
    void wake(unsigned wait);
    void endHeard();
    bool over(Until until) const;
    bool trackOver() const;
    void trackChanged();
    void refresh();
    void scrollStep();
    void rebuildText();
    void showLine();
    double gain() const;
    double fadeUpTime() const;
    void setLevel(long hundredthsDb);
    bool jinglePlaying() const;
    bool jingleFollows() const;
    double startNextDelay() const;
    // Seconds the next track overlaps the playing one; 0 when no crossfade is to come.
    double crossfadeOverlap() const;
    void beginCrossfade(double overlap);
    // The leveling gain in dB of a file about to open; 0 when leveling is off or not known.
    double levelGain(const QString& file) const;
    void measureAhead();
    Air::Item airItem(Air::Kind kind, const IMediaPlayer& player, const QString& file) const;
    void airStarted(Air::Slot slot, const Air::Item& item);
    void airEnded(Air::Slot slot, Air::End endedBy);

    ShowState& m_state;
    IMediaPlayer& m_mp1;
    ISpeechCharacter& m_spk;
    IDisplay& m_display;
    IClock& m_clock;
    IPlaylist* m_playlist = nullptr;
    ISettingsValues* m_values = nullptr;
    EntryFolder* m_folder = nullptr;
    std::function<void()> m_trackObserver;
    IMediaPlayer* m_mp2 = nullptr;
    IMediaPlayer* m_mp3 = nullptr;
    std::function<void()> m_handOver;
    ITrackLevels* m_levels = nullptr;
    IAirLog* m_airLog = nullptr;
    // What the last announcement spoke: its time call, and the rest.
    QString m_saidTimeCall;
    QString m_saidAnnouncement;
    JingleCycle m_jingles;
    AnnounceCounters m_counters;
    FadeOut m_fadeOut;

    unsigned m_generation = 0;
    std::coroutine_handle<> m_parked;
    double m_deadline = 0;
    Until m_until = Until::Time;
    // Counts the waits and the ends that cut one short, so that a timer of an earlier one is
    // known.
    unsigned m_wait = 0;
    int m_live = 0;
    bool m_running = false;
    // Timer callbacks outliving the sequencer see it expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
