#pragma once

#include "app/AirTitles.h"
#include "app/AsRunLog.h"
#include "app/MixTaps.h"
#include "app/ShowLevels.h"
#include "desktop/IPlaybackControl.h"
#include "desktop/SecretStore.h"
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

#include <memory>

class MprisService;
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

    // Readies the voice, shows the player window and offers the desktop's media controls.
    void start();

    frmMain& window() { return m_main; }
    frmSetup* setupWindow() { return &m_setup; }
    ShowState& state() { return m_state; }
    PlaylistModel& playlist() { return m_playlist; }
    PlaylistModel& jingles() { return m_jingles; }
    ShowSettings& settings() { return m_settings; }
    // The voice, and the player that mp1 stands for now.
    ISpeechCharacter& speech() { return m_spk; }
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

    // IBroadcastControl
    void startBroadcast(const ShowBroadcast::Options& options) override;
    void stopBroadcast() override;
    bool broadcasting() const override;
    QString broadcastStatus() const override;
    // Broadcasts to target with the window's other choices, as the command line asks.
    void broadcastTo(const IcecastTarget& target);

private:
    void wireWindows();
    void changed();
    void tellNotOpened(const QStringList& failures);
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
    ShowSettings m_settings;
    EntryFolder m_folder;
    frmMain m_main;
    frmSetup m_setup;
    ShowLevels m_levels;
    Sequencer m_sequencer;
    Transport m_transport;
    StartWaiter m_startWaiter;
    AsRunLog m_asRun;
    AirTitles m_airTitles;
    std::unique_ptr<MprisService> m_mpris;
    std::unique_ptr<PlaylistDrop> m_drop;
    std::unique_ptr<PlaylistDrop> m_playerDrop;
    double m_volume = 1.0;
    std::unique_ptr<ShowRecorder> m_recorder;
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
