#pragma once

#include "desktop/IPlaybackControl.h"
#include "platform/MediaPlayer.h"
#include "platform/QtClock.h"
#include "platform/SpeechCharacter.h"
#include "player/PlayerSlot.h"
#include "player/Sequencer.h"
#include "player/Transport.h"
#include "player/frmMain.h"

#include <QObject>

#include <memory>

class MprisService;
class PlaylistDrop;
class frmSetup;

// The composition root: creates the media players, the speech character and the windows, and
// wires the buttons to the playback commands. Tests and benchmarks build the same program by
// naming an audio sink of their own.
class VandrelApp : public QObject, public IPlaybackControl
{
    Q_OBJECT

public:
    // audioSink: a GStreamer description of the output, empty for the desktop's default.
    explicit VandrelApp(const QString& audioSink = {}, QObject* parent = nullptr);
    ~VandrelApp() override;

    // Runs the player window's start-up, which shows it, and offers the desktop's media controls.
    void start();

    frmMain& window() { return m_main; }
    frmSetup* setupWindow() const { return m_main.setupWindow(); }
    Sequencer& sequencer() { return m_sequencer; }
    Transport& transport() { return m_transport; }
    MprisService* mpris() const { return m_mpris.get(); }

    // Brings the player window to the front, as the desktop's Raise and a second start ask.
    void raiseWindow();

    // IPlaybackControl
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    int playState() const override;
    Track currentTrack() const override;
    int entryCount() const override;
    int currentIndex() const override;
    qint64 position() const override;
    bool seekable() const override;
    void setPosition(qint64 microseconds) override;
    double volume() const override;
    void setVolume(double volume) override;
    void open(const QStringList& locations, OpenMode mode) override;

private:
    void attachSetup(frmSetup* setup);
    void changed();
    void tellNotOpened(const QStringList& failures);
    // The player that mp1 stands for now.
    const MediaPlayer& currentDeck() const;

    QtClock m_clock;
    // mp1 and mp3 trade these two at each crossfade.
    MediaPlayer m_deck1;
    MediaPlayer m_deck3;
    PlayerSlot m_mp1;
    MediaPlayer m_mp2;
    PlayerSlot m_mp3;
    SpeechCharacter m_spk;
    frmMain m_main;
    Sequencer m_sequencer;
    Transport m_transport;
    std::unique_ptr<MprisService> m_mpris;
    std::unique_ptr<PlaylistDrop> m_drop;
    std::unique_ptr<PlaylistDrop> m_playerDrop;
    double m_volume = 1.0;
};
