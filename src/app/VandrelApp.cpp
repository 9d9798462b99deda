#include "app/VandrelApp.h"

#include "desktop/MprisService.h"
#include "desktop/PlaylistDrop.h"
#include "player/Announcement.h"
#include "settings/frmSetup.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

VandrelApp::VandrelApp(const QString& audioSink, QObject* parent)
    : QObject(parent), m_mp1(audioSink), m_mp2(audioSink), m_mp3(audioSink), m_spk(audioSink),
      m_main(m_spk, m_mp1, m_mp2, m_mp3), m_sequencer(m_main, m_mp1, m_spk, m_main, m_clock),
      m_transport(m_main, m_sequencer, m_mp1, m_mp2, m_mp3, m_spk, m_main)
{
    connect(m_main.cmdPlay, &QPushButton::clicked, this, &VandrelApp::play);
    connect(m_main.cmdPause, &QPushButton::clicked, this, &VandrelApp::pause);
    connect(m_main.cmdStop, &QPushButton::clicked, this, &VandrelApp::stop);
    connect(m_main.cmdPrev, &QPushButton::clicked, this, &VandrelApp::previous);
    connect(m_main.cmdNext, &QPushButton::clicked, this, &VandrelApp::next);
    connect(&m_mp1, &MediaPlayer::noAudioOutput, &m_main, &frmMain::noAudioOutput);
    connect(&m_mp1, &MediaPlayer::audioOutputBack, &m_main, &frmMain::audioOutputBack);
    connect(&m_main, &frmMain::setupWindowCreated, this, &VandrelApp::attachSetup);
    m_sequencer.setTrackObserver([this] { changed(); });
}

VandrelApp::~VandrelApp() = default;

void VandrelApp::start()
{
    m_main.startup();
    attachSetup(m_main.setupWindow());
    m_mpris = std::make_unique<MprisService>(*this);
    m_mpris->setRaiseHandler([this] {
        m_main.showNormal();
        m_main.raise();
        m_main.activateWindow();
    });
    m_mpris->setQuitHandler([this] { m_main.close(); });
    m_mpris->registerOnSessionBus();
}

void VandrelApp::attachSetup(frmSetup* setup)
{
    if (!setup || m_drop)
        return;
    m_sequencer.attach(*setup, *setup);
    connect(setup, &frmSetup::lstPLDoubleClicked, this, [this] {
        m_transport.PlaySelected();
        changed();
    });
    m_drop =
        std::make_unique<PlaylistDrop>(*setup->lstPL, [setup](const QList<PlaylistEntry>& entries) {
            return setup->appendEntries(entries);
        });
}

void VandrelApp::play()
{
    m_sequencer.Play();
    changed();
}

void VandrelApp::pause()
{
    m_transport.Pause();
    changed();
}

void VandrelApp::playPause()
{
    if (m_mp1.PlayState() == IMediaPlayer::Playing)
        pause();
    else
        play();
}

void VandrelApp::stop()
{
    m_transport.Stop();
    changed();
}

void VandrelApp::next()
{
    m_transport.Next();
    changed();
}

void VandrelApp::previous()
{
    m_transport.Previous();
    changed();
}

int VandrelApp::playState() const
{
    return m_mp1.PlayState();
}

IPlaybackControl::Track VandrelApp::currentTrack() const
{
    const IPlaylist* playlist = m_sequencer.playlist();
    if (!playlist || m_main.i < 0 || m_main.i >= playlist->count())
        return {};
    const Announcement::TrackNames names = announcedNames(m_main, m_mp1, *playlist);
    return {names.artist, names.title, playlist->path(m_main.i), m_main.i};
}

void VandrelApp::changed()
{
    if (m_mpris)
        m_mpris->changed();
}
