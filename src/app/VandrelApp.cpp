#include "app/VandrelApp.h"

#include "app/UnusedElements.h"
#include "app/VoiceLevelSetting.h"
#include "desktop/MprisService.h"
#include "desktop/TrackNotification.h"
#include "locations/EntryLocation.h"
#include "loudness/LoudnessCache.h"
#include "platform/ShowBroadcast.h"
#include "platform/ShowRecorder.h"
#include "platform/SpeechEngine.h"
#include "player/AnnounceRules.h"
#include "player/Announcement.h"
#include "player/AsRunCsv.h"
#include "player/Leveling.h"
#include "player/RunningOrder.h"
#include "player/VoiceTest.h"
#include "playlist/AddedFiles.h"
#include "playlist/PlaylistRules.h"
#include "settings/PronunciationFile.h"
#include "ui/EntryToolTips.h"
#include "ui/NotifyMenuItem.h"
#include "ui/PlaylistDrop.h"
#include "ui/ProgramIcon.h"
#include "ui/QtMessages.h"
#include "ui/frmBroadcast.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Both decks, the jingle player and the voice, for the recording and the broadcast alike.
constexpr int recordInputs = 4;

qint64 microseconds(double seconds)
{
    return std::llround(seconds * 1e6);
}

} // namespace

VandrelApp::VandrelApp(const QString& audioSink, QObject* parent)
    : QObject(parent), m_deck1(audioSink), m_deck3(audioSink), m_mp1(m_deck1), m_mp2(audioSink),
      m_mp3(m_deck3), m_spk(audioSink), m_playlist(maxEntries),
      // espeak-ng lists its voices on a thread of its own while the windows are built.
      m_installedVoices(
          std::async(std::launch::async, [] { return SpeechEngine::installedVoices(); }).share()),
      m_settings([this] { return m_installedVoices.get(); }, m_jingles),
      m_folder(QDir::currentPath()), m_main(m_mp1), m_levels(LoudnessCache::defaultFolder()),
      m_sequencer(m_state, m_mp1, m_spk, m_main, m_clock),
      m_transport(m_state, m_sequencer, m_mp1, m_mp2, m_mp3, m_spk, m_main),
      m_startWaiter(
          m_clock,
          [this](const QString& countdown) {
              // A show already on keeps its display; the start only moves it to the next entry.
              if (playState() != IMediaPlayer::Stopped)
                  return;
              if (m_beforeCountdown.isNull())
                  m_beforeCountdown = m_main.lblFile->text();
              m_main.setDisplayText(countdown);
          },
          [this] { play(); }),
      m_asRun(
          m_clock, AsRunCsv::standardFolder(), [this] { return m_settings.values().asRunLog; },
          [this](const QString& message) {
              // Beside the player: the show goes on while the message is open.
              auto* box = new QMessageBox(QMessageBox::Warning, u"As-run log"_s, message,
                                          QMessageBox::Ok, &m_main);
              box->setAttribute(Qt::WA_DeleteOnClose);
              box->setWindowModality(Qt::NonModal);
              box->show();
          }),
      m_airTitles(m_asRun,
                  [this](const QString& artist, const QString& title) {
                      m_airArtist = artist;
                      m_airTitle = title;
                      if (broadcasting())
                          m_broadcast->setTitle(artist, title);
                  }),
      m_taps(recordInputs)
{
    // Meanwhile on a thread of its own; ready() waits for it before the first pipeline, so
    // that none of them sees the factories we never plug.
    m_pruned = std::async(std::launch::async, [] { UnusedElements::drop(); }).share();
    connect(m_main.cmdPlay, &QPushButton::clicked, this, &VandrelApp::play);
    connect(m_main.cmdPause, &QPushButton::clicked, this, &VandrelApp::pause);
    connect(m_main.cmdStop, &QPushButton::clicked, this, &VandrelApp::stop);
    connect(m_main.cmdPrev, &QPushButton::clicked, this, &VandrelApp::previous);
    connect(m_main.cmdNext, &QPushButton::clicked, this, &VandrelApp::next);
    for (MediaPlayer* deck : {&m_deck1, &m_deck3, &m_mp2}) {
        connect(deck, &MediaPlayer::noAudioOutput, &m_main, &frmMain::noAudioOutput);
        connect(deck, &MediaPlayer::audioOutputBack, &m_main, &frmMain::audioOutputBack);
    }
    m_sequencer.attach(m_playlist, m_settings, m_folder);
    m_sequencer.setShowPlayers(m_mp2, m_mp3, [this] { PlayerSlot::swap(m_mp1, m_mp3); });
    m_sequencer.setTrackLevels(m_levels);
    m_sequencer.setAirLog(&m_airTitles);
    // A track that ends on its own is told at once, not when the sequence next looks.
    for (MediaPlayer* deck : {&m_deck1, &m_deck3})
        connect(deck, &MediaPlayer::ended, this, &VandrelApp::changed);
    connect(&m_main, &frmMain::positionBarSeeked, this, [this] {
        if (m_mpris)
            m_mpris->seeked();
    });
    m_recorder = std::make_unique<ShowRecorder>();
    m_sequencer.setTrackObserver([this] {
        recordItem();
        notifyTrack();
        changed();
    });
    connect(m_recorder.get(), &ShowRecorder::failed, this, [this](const QString& reason) {
        setRecordTaps(false);
        tellRecording(u"Recording stopped"_s,
                      u"The recording stopped: %1. What was recorded so far is kept in %2."_s.arg(
                          reason, m_recorder->fileName()));
    });
    m_broadcast = std::make_unique<ShowBroadcast>(recordInputs, m_clock);
    m_broadcastWindow = new frmBroadcast(m_settings, *this, m_secrets, &m_main);
    m_broadcastWindow->setWindowFlag(Qt::Window);
    connect(m_broadcast.get(), &ShowBroadcast::statusChanged, this, [this] {
        // Refused for good: nothing goes out until the user starts again.
        if (m_broadcast->state() == ShowBroadcast::State::Failed)
            setBroadcastTaps(false);
        m_broadcastWindow->showStatus();
    });
    m_spk.setLevel([this] { return VoiceLevelSetting::from(m_settings.values()); });
    m_spk.setCommand([this] { return m_settings.values().speechCommand; });
    // Beside the player, like "Not added": the show goes on in espeak-ng's voice meanwhile.
    connect(&m_spk, &SpeechCharacter::commandFailed, this,
            [this](const QString& commandLine, const QString& error) {
                auto* box = new QMessageBox(
                    QMessageBox::Warning, u"Voice command failed"_s,
                    u"The voice command\n\n%1\n\nfailed: it %2. espeak-ng speaks instead."_s.arg(
                        commandLine, error),
                    QMessageBox::Ok, &m_main);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setWindowModality(Qt::NonModal);
                box->show();
            });
    wireWindows();
    // Built when first shown: a show that never opens it does without its memory.
    connect(&m_main, &frmMain::setupWindowNeeded, this, [this] {
        if (!m_setup)
            buildSetup();
    });
}

// The broadcast ends before the outputs that feed it.
VandrelApp::~VandrelApp()
{
    stopBroadcast();
}

void VandrelApp::start()
{
    // Every window of ours, message boxes included, shows it in its title bar and task bar.
    QApplication::setWindowIcon(ProgramIcon::icon());
    m_main.startup();
    NotifyMenuItem::add(*m_main.windowMenu(), m_settings);
    m_mpris = std::make_unique<MprisService>(*this);
    m_mpris->setRaiseHandler([this] { raiseWindow(); });
    m_mpris->setQuitHandler([this] { m_main.close(); });
    m_mpris->followEntries(m_playlist);
    m_mpris->setTrackArt(&m_art);
    m_notification = std::make_unique<TrackNotification>();
    m_mpris->registerOnSessionBus();
    QTimer::singleShot(0, this, &VandrelApp::ready);
}

void VandrelApp::ready()
{
    if (m_ready)
        return;
    m_ready = true;
    readPronunciations();
    m_pruned.wait();
    prepareCharacter(m_spk, m_state);
}

frmSetup* VandrelApp::setupWindow()
{
    ready();
    if (!m_setup)
        buildSetup();
    return m_setup.get();
}

// Read here, not by the settings window: the show speaks with them whether it is built or not.
void VandrelApp::readPronunciations()
{
    const PronunciationFile::Loaded loaded = PronunciationFile::load(PronunciationFile::path());
    m_settings.setPronunciations(loaded.parsed.pairs, loaded.parsed.cleanUps);
    const QString malformed = PronunciationFile::malformedText(loaded.parsed);
    // Told once the window is up.
    if (!malformed.isEmpty())
        QTimer::singleShot(0, this, [this, malformed] {
            QtMessages(&m_main).warning(u"Pronunciations"_s, malformed);
        });
}

ISpeechCharacter& VandrelApp::speech()
{
    ready();
    return m_spk;
}

void VandrelApp::raiseWindow()
{
    m_main.showNormal();
    m_main.raise();
    m_main.activateWindow();
}

void VandrelApp::wireWindows()
{
    connect(&m_main, &frmMain::displayPressed, this, [this](double x) { m_state.holdDisplay(x); });
    connect(&m_main, &frmMain::displayDragged, this,
            [this](double x, Qt::MouseButtons buttons) { m_state.dragDisplay(x, buttons); });
    connect(&m_main, &frmMain::displayReleased, this, [this] { m_state.releaseDisplay(); });
    connect(&m_main, &frmMain::startTimeChosen, this, [this](QTime at) { m_startWaiter.wait(at); });
    connect(&m_main, &frmMain::broadcastWindowAsked, this, &VandrelApp::showBroadcastWindow);
    m_playerDrop =
        std::make_unique<PlaylistDrop>(m_main, [this](const QList<PlaylistEntry>& entries) {
            return m_playlist.appendEntries(entries);
        });
    RunningOrder::follow(m_playlist, m_state, *this);
    // What the desktop may ask for next follows the playlist.
    connect(&m_playlist, &QAbstractItemModel::rowsInserted, this, &VandrelApp::changed);
    connect(&m_playlist, &QAbstractItemModel::rowsRemoved, this, &VandrelApp::changed);
    connect(&m_playlist, &QAbstractItemModel::modelReset, this, &VandrelApp::changed);
}

// The settings window, which is the playlist window too.
void VandrelApp::buildSetup()
{
    ready();
    m_setup = std::make_unique<frmSetup>(m_main, m_state, m_playlist, m_jingles, m_settings,
                                         m_folder, nullptr, false);
    m_main.setSetupWindow(*m_setup);
    connect(m_setup->cmdTestVoice, &QPushButton::clicked, this, [this] {
        // What the show would say before the entry now, the time call and station ID included.
        VoiceTest::toggle(m_spk, m_settings.values().voice,
                          AnnounceRules::joined(
                              m_sequencer.leadIn(),
                              VoiceTest::phrase(m_settings, m_playlist, m_state, m_folder.path())));
    });
    connect(m_setup.get(), &frmSetup::lstPLDoubleClicked, this, [this] {
        m_startWaiter.cancel();
        m_beforeCountdown = QString();
        m_transport.PlaySelected();
        changed();
    });
    m_drop = std::make_unique<PlaylistDrop>(
        *m_setup->lstPL,
        [this](const QList<PlaylistEntry>& entries) { return m_playlist.appendEntries(entries); });
    new EntryToolTips(
        *m_setup->lstPL,
        [this](int row) {
            if (!m_settings.values().levelTracks)
                return QString();
            return m_levels.toolTip(EntryLocation::resolve(m_playlist.path(row), m_folder.path()),
                                    Leveling::target(m_settings.values()));
        },
        m_setup->lstPL);
}

void VandrelApp::play()
{
    ready();
    m_startWaiter.cancel();
    if (playState() == IMediaPlayer::Stopped && m_playlist.count() > 0)
        startRecording();
    m_sequencer.Play();
    // A start with nothing to play leaves no countdown behind.
    if (playState() == IMediaPlayer::Stopped && !m_beforeCountdown.isNull())
        m_main.setDisplayText(m_beforeCountdown);
    m_beforeCountdown = QString();
    changed();
}

void VandrelApp::pause()
{
    m_transport.Pause();
    changed();
}

void VandrelApp::playPause()
{
    if (playState() == IMediaPlayer::Playing)
        pause();
    else
        play();
}

void VandrelApp::stop()
{
    m_startWaiter.cancel();
    m_beforeCountdown = QString();
    m_transport.Stop();
    stopRecording();
    changed();
}

void VandrelApp::next()
{
    ready();
    m_transport.Next();
    changed();
}

void VandrelApp::previous()
{
    ready();
    m_transport.Previous();
    changed();
}

bool VandrelApp::canGoNext() const
{
    return m_transport.canGoNext();
}

bool VandrelApp::canGoPrevious() const
{
    return m_transport.canGoPrevious();
}

IMediaPlayer::State VandrelApp::playState() const
{
    if (const IMediaPlayer::State state = m_mp1.PlayState(); state != IMediaPlayer::Stopped)
        return state;
    // Between two tracks the jingle is what plays.
    if (const IMediaPlayer::State state = m_mp2.PlayState(); state != IMediaPlayer::Stopped)
        return state;
    // From the end of one track to the start of the next the show still plays; it stops after
    // Stop, and once the last entry has ended.
    const bool more = m_state.i() < m_playlist.count() - 1;
    return m_sequencer.running() && !m_state.stopit() && more ? IMediaPlayer::Playing
                                                              : IMediaPlayer::Stopped;
}

const MediaPlayer& VandrelApp::currentDeck() const
{
    return &m_mp1.player() == &m_deck1 ? m_deck1 : m_deck3;
}

IPlaybackControl::Track VandrelApp::currentTrack() const
{
    const int i = m_state.i();
    // After Stop, i names the entry before the stopped one, whose file is no longer open.
    if (m_state.stopit() || i < 0 || i >= m_playlist.count())
        return {};
    const Announcement::TrackNames names = announcedNames(m_state, m_mp1, m_playlist);
    // Where the sequencer opened the entry.
    const QString path = EntryLocation::resolve(m_playlist.path(i), m_folder.path());
    return {names.artist,
            names.title,
            currentDeck().album(),
            path,
            EntryLocation::url(path),
            i,
            microseconds(m_mp1.Duration())};
}

int VandrelApp::entryCount() const
{
    return m_playlist.count();
}

int VandrelApp::currentIndex() const
{
    return m_state.i();
}

qint64 VandrelApp::position() const
{
    return microseconds(m_mp1.CurrentPosition());
}

bool VandrelApp::seekable() const
{
    return m_mp1.PlayState() != IMediaPlayer::Stopped && m_mp1.Duration() > 0;
}

void VandrelApp::setPosition(qint64 microseconds)
{
    m_mp1.setCurrentPosition(static_cast<double>(microseconds) / 1e6);
}

double VandrelApp::volume() const
{
    return m_volume;
}

// Over the gain of the announcement's duck and fade: both keep working beneath it.
void VandrelApp::setVolume(double volume)
{
    m_volume = volume;
    for (MediaPlayer* player : {&m_deck1, &m_deck3, &m_mp2})
        player->setOutputVolume(volume);
    m_spk.setOutputVolume(volume);
    changed();
}

void VandrelApp::open(const QStringList& locations, OpenMode mode)
{
    open(locations, mode, {});
}

void VandrelApp::open(const QStringList& locations, OpenMode mode,
                      const std::function<void(const QString& notAdded)>& told)
{
    ready();
    const AddedFiles::Result opened =
        AddedFiles::entries(locations, QDir::currentPath(), AddedFiles::Order::AsGiven);
    const int first = m_playlist.count();
    const int added = opened.entries.isEmpty() ? 0 : m_playlist.appendEntries(opened.entries);
    if (!opened.refused.isEmpty())
        tellNotOpened(opened.refused);
    if (told) {
        if (added > 0)
            told({});
        else if (!opened.refused.isEmpty())
            told(AddedFiles::refusalText(opened.refused));
        else if (!opened.entries.isEmpty())
            told(u"The playlist is full: nothing was added to it."_s);
        else
            told(u"There was nothing to add to the playlist."_s);
    }
    const IMediaPlayer::State state = m_mp1.PlayState();
    if (added > 0 && (mode == OpenMode::Play || state != IMediaPlayer::Playing)) {
        // A paused track would only resume: the new files are what was asked for.
        if (state == IMediaPlayer::Paused)
            m_mp1.Stop();
        m_state.pickEntry(first);
        play();
    }
    changed();
}

// Beside the player, not over it: the files that could be opened are already playing.
void VandrelApp::tellNotOpened(const QStringList& failures)
{
    auto* box =
        new QMessageBox(QMessageBox::Warning, u"Not added"_s,
                        u"These could not be added to the playlist:\n\n"_s + failures.join(u'\n'),
                        QMessageBox::Ok, &m_main);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void VandrelApp::startRecording()
{
    stopRecording();
    const QString folder = m_settings.values().recordFolder;
    if (folder.isEmpty())
        return;
    QString error;
    const auto format = m_settings.values().recordFormat == SettingsDefaults::recordFormatFlac
                            ? ShowRecorder::Format::Flac
                            : ShowRecorder::Format::OggVorbis;
    if (!m_recorder->start(folder, QDateTime::currentDateTime(), recordInputs, format, &error)) {
        tellRecording(u"Not recorded"_s, u"The show is not recorded: %1"_s.arg(error));
        return;
    }
    setRecordTaps(true);
}

void VandrelApp::stopRecording()
{
    if (m_recorder->fileName().isEmpty())
        return;
    m_recorder->stop();
    setRecordTaps(false);
}

void VandrelApp::setRecordTaps(bool on)
{
    for (int k = 0; k < recordInputs; ++k)
        m_taps.set(MixTaps::Use::Record, k, on ? m_recorder->tap(k) : OutputTap{});
    tapOutputs();
}

void VandrelApp::setBroadcastTaps(bool on)
{
    for (int k = 0; k < recordInputs; ++k)
        m_taps.set(MixTaps::Use::Broadcast, k, on ? m_broadcast->tap(k) : OutputTap{});
    tapOutputs();
}

// Both decks, as mp1 and mp3 trade them, the jingle player and the voice.
void VandrelApp::tapOutputs()
{
    const bool on = m_taps.any();
    if (on == std::exchange(m_outputsTapped, on))
        return;
    MediaPlayer* const players[] = {&m_deck1, &m_deck3, &m_mp2};
    for (int k = 0; k < 3; ++k)
        players[k]->setMixTap(on ? m_taps.tap(k) : OutputTap{});
    m_spk.setMixTap(on ? m_taps.tap(3) : OutputTap{});
}

// A track that has started goes into the cue sheet, under the names the desktop is told; once
// the list has run out the show, and its recording, is over.
void VandrelApp::recordItem()
{
    if (!m_recorder->recording())
        return;
    if (!m_sequencer.running()) {
        stopRecording();
        return;
    }
    if (m_mp1.PlayState() != IMediaPlayer::Playing)
        return;
    const Track track = currentTrack();
    m_recorder->item(track.artist, track.title);
}

void VandrelApp::notifyTrack()
{
    if (!m_notification || !m_settings.values().notify ||
        m_mp1.PlayState() != IMediaPlayer::Playing)
        return;
    const Track track = currentTrack();
    if (track.path.isEmpty())
        return;
    m_art.follow(track.path);
    m_notification->show(track.artist, track.title, m_art.artUrl());
}

// Beside the player: the show goes on.
void VandrelApp::tellRecording(const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, &m_main);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void VandrelApp::startBroadcast(const ShowBroadcast::Options& options)
{
    // A broadcast refused for good is still there until stopped.
    if (m_broadcast->state() != ShowBroadcast::State::Off)
        m_broadcast->stop();
    m_broadcast->start(options);
    setBroadcastTaps(true);
    // A show already on: listeners learn what plays now.
    if (playState() != IMediaPlayer::Stopped && !m_airTitle.isEmpty())
        m_broadcast->setTitle(m_airArtist, m_airTitle);
}

void VandrelApp::stopBroadcast()
{
    if (m_broadcast->state() == ShowBroadcast::State::Off)
        return;
    setBroadcastTaps(false);
    m_broadcast->stop();
}

bool VandrelApp::broadcasting() const
{
    const ShowBroadcast::State state = m_broadcast->state();
    return state != ShowBroadcast::State::Off && state != ShowBroadcast::State::Failed;
}

QString VandrelApp::broadcastStatus() const
{
    return m_broadcast->statusText();
}

void VandrelApp::broadcastTo(const IcecastTarget& target)
{
    m_settings.set(&SettingsValues::broadcast, IcecastAddress::withoutPassword(target));
    m_broadcastWindow->startWith(target.password);
}

void VandrelApp::showBroadcastWindow()
{
    m_broadcastWindow->show();
    m_broadcastWindow->raise();
    m_broadcastWindow->activateWindow();
}

void VandrelApp::changed()
{
    if (m_mpris)
        m_mpris->changed();
}
