#pragma once

#include "app/AirTitles.h"
#include "app/AsRunLog.h"
#include "app/MixTaps.h"
#include "app/ShowLevels.h"
#include "desktop/IPlaybackControl.h"
#include "desktop/SecretStore.h"
#include "desktop/TrackArt.h"
#include "locations/EntryFolder.h"
#include "platform/MediaPlayer.h"
#include "platform/QtClock.h"
#include "platform/SpeechCharacter.h"
#include "player/PlayerSlot.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "player/StartWaiter.h"
#include "player/Transport.h"
#include "playlist/PlaylistModel.h"
#include "settings/ShowSettings.h"
#include "ui/IBroadcastControl.h"
#include "ui/frmMain.h"
#include "ui/frmSetup.h"

#include <QObject>

#include <functional>
#include <future>
#include <memory>

class MprisService;
class TrackNotification;
class PlaylistDrop;
class ShowBroadcast;
class ShowRecorder;
class frmBroadcast;

// The composition root: creates the media players, the speech character, the show's state,
// the playlist, the jingles, the settings values and every window, and wires the buttons to
// the playback commands. Tests and benchmarks build the same program by naming an audio sink
// of their own.
class VandrelApp : public QObject, public IPlaybackControl, public IBroadcastControl
{
    Q_OBJECT

public:
    // audioSink: a GStreamer description of the output, empty for the desktop's default.
    explicit VandrelApp(const QString& audioSink = {}, QObject* parent = nullptr);
    ~VandrelApp() override;

    // Shows the player window and offers the desktop's media controls; the voice is readied
    // once the window is up, the settings window when first shown.
    void start();

    frmMain& window() { return m_main; }
    frmSetup* setupWindow();
    ShowState& state() { return m_state; }
    PlaylistModel& playlist() { return m_playlist; }
    PlaylistModel& jingles() { return m_jingles; }
    ShowSettings& settings() { return m_settings; }
    // The voice, and the player that mp1 stands for now.
    ISpeechCharacter& speech();
    IMediaPlayer& mp1() { return m_mp1; }
    Sequencer& sequencer() { return m_sequencer; }
    ShowLevels& levels() { return m_levels; }
    Transport& transport() { return m_transport; }
    // The start at a set time from the window menu.
    StartWaiter& startWaiter() { return m_startWaiter; }
    MprisService* mpris() const { return m_mpris.get(); }
    frmBroadcast* broadcastWindow() const { return m_broadcastWindow; }

    // Brings the player window to the front, as the desktop's Raise and a second start ask.
    void raiseWindow();

    // IPlaybackControl
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    IMediaPlayer::State playState() const override;
    Track currentTrack() const override;
    int entryCount() const override;
    int currentIndex() const override;
    qint64 position() const override;
    bool seekable() const override;
    void setPosition(qint64 microseconds) override;
    double volume() const override;
    void setVolume(double volume) override;
    void open(const QStringList& locations, OpenMode mode) override;
    // As open; told, once the entries are in and before the first of them plays, why none was
    // added (empty when some were).
    void open(const QStringList& locations, OpenMode mode,
              const std::function<void(const QString& notAdded)>& told);

    // IBroadcastControl
    void startBroadcast(const ShowBroadcast::Options& options) override;
    void stopBroadcast() override;
    bool broadcasting() const override;
    QString broadcastStatus() const override;
    // Broadcasts to target with the window's other choices, as the command line asks.
    void broadcastTo(const IcecastTarget& target);

private:
    void wireWindows();
    // What start leaves until the window is up; done at the latest when first needed.
    void ready();
    void buildSetup();
    void readPronunciations();
    void changed();
    void tellNotOpened(const QStringList& failures);
    // The desktop notification of a track that has started, when it is switched on.
    void notifyTrack();
    // The player that mp1 stands for now.
    const MediaPlayer& currentDeck() const;
    // "Record the show": a show started from stopped is recorded while it lasts.
    void startRecording();
    void stopRecording();
    void setRecordTaps(bool on);
    void setBroadcastTaps(bool on);
    // The outputs are tapped while the recording or the broadcast wants their sound.
    void tapOutputs();
    void showBroadcastWindow();
    void recordItem();
    void tellRecording(const QString& title, const QString& text);

    QtClock m_clock;
    // mp1 and mp3 trade these two at each crossfade.
    MediaPlayer m_deck1;
    MediaPlayer m_deck3;
    PlayerSlot m_mp1;
    MediaPlayer m_mp2;
    PlayerSlot m_mp3;
    SpeechCharacter m_spk;
    ShowState m_state;
    PlaylistModel m_playlist;
    PlaylistModel m_jingles;
    std::shared_future<QList<Voice>> m_installedVoices;
    ShowSettings m_settings;
    EntryFolder m_folder;
    frmMain m_main;
    std::unique_ptr<frmSetup> m_setup;
    ShowLevels m_levels;
    Sequencer m_sequencer;
    Transport m_transport;
    StartWaiter m_startWaiter;
    AsRunLog m_asRun;
    // The current track's number and cover, for the desktop.
    TrackArt m_art{TrackArt::standardFolder()};
    AirTitles m_airTitles;
    std::unique_ptr<MprisService> m_mpris;
    std::unique_ptr<TrackNotification> m_notification;
    std::unique_ptr<PlaylistDrop> m_drop;
    std::unique_ptr<PlaylistDrop> m_playerDrop;
    double m_volume = 1.0;
    std::unique_ptr<ShowRecorder> m_recorder;
    // What the display showed before a start time's countdown took it; null while none did.
    QString m_beforeCountdown;
    std::shared_future<void> m_pruned;
    bool m_ready = false;
    MixTaps m_taps;
    bool m_outputsTapped = false;
    std::unique_ptr<ShowBroadcast> m_broadcast;
    // The title of the track or jingle that started last, for a broadcast that starts later.
    QString m_airArtist;
    QString m_airTitle;
    SecretStore m_secrets;
    // A child of the player window.
    frmBroadcast* m_broadcastWindow = nullptr;
};
