/*
 * Puts the player on a D-Bus connection and keeps the desktop informed. Commands from the bus pass
 * through later(), act on the playback control from the event loop and end in changed(), which
 * compares the current properties with the last announced ones and signals the difference. Nothing
 * is signalled until registerOn() has succeeded, as m_bus is set only then. The getters read the
 * control afresh each time; the copies in m_announced and m_announcedMetadata serve only the
 * comparison.
 */
#include "desktop/MprisService.h"

#include "desktop/MediaTypes.h"
#include "desktop/MprisPlayerAdaptor.h"
#include "desktop/MprisRootAdaptor.h"
#include "desktop/SessionBus.h"
#include "desktop/TrackArt.h"
#include "locations/EntryLocation.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Used both to export the object and to send PropertiesChanged, which have to name the same path.
const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
const QString baseServiceName = u"org.mpris.MediaPlayer2.vandrel"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;

// Needs both a path and a valid index, because the track id is made from the index.
bool hasTrack(const IPlaybackControl::Track& track)
{
    return !track.path.isEmpty() && track.index >= 0;
}

QString statusText(IMediaPlayer::State state)
{
    switch (state) {
    case IMediaPlayer::Playing:
        return u"Playing"_s;
    case IMediaPlayer::Paused:
        return u"Paused"_s;
    // Every other state is reported as stopped, so the text is one of the three that MPRIS knows.
    default:
        return u"Stopped"_s;
    }
}

} // namespace

MprisService::MprisService(IPlaybackControl& control, QObject* parent)
    : QObject(parent), m_control(control)
{
    // Both adaptors are children of this object, which deletes them; registerOn() exports them
    // along with it.
    new MprisRootAdaptor(this);
    m_player = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    if (!m_bus)
        return;
    // The name goes first, so that it no longer leads clients to an object that is being
    // withdrawn.
    m_bus->unregisterService(m_serviceName);
    m_bus->unregisterObject(objectPath);
}

bool MprisService::registerOn(const QDBusConnection& bus)
{
    // A second registration is refused as well, since one bus and one name are remembered.
    if (m_bus || !bus.isConnected())
        return false;
    QDBusConnection connection = bus;
    // Exported before the name is taken, so a client that sees the name appear finds the object
    // already there.
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    QString name = baseServiceName;
    if (!connection.registerService(name)) {
        // With process id 4242 the name becomes org.mpris.MediaPlayer2.vandrel.instance4242.
        name =
            baseServiceName + u".instance"_s + QString::number(QCoreApplication::applicationPid());
        if (!connection.registerService(name)) {
            // Without a name the export is taken back, which leaves the connection as it was.
            connection.unregisterObject(objectPath);
            return false;
        }
    }
    m_bus = connection;
    m_serviceName = name;
    // The state at registration counts as announced, so the first changed() signals only what
    // differs from it.
    m_announced = playerProperties();
    m_announcedMetadata = metadata();
    return true;
}

void MprisService::followEntries(const QAbstractItemModel& entries)
{
    m_ids.emplace(entries);
}

void MprisService::setTrackArt(TrackArt* art)
{
    m_art = art;
}

QString MprisService::trackIdOf(const IPlaybackControl::Track& track) const
{
    // Index 3 without a followed list gives /org/vandrel/track/3.
    return u"/org/vandrel/track/"_s + QString::number(m_ids ? m_ids->id(track.index) : track.index);
}

QVariantMap MprisService::metadataOf(const IPlaybackControl::Track& track) const
{
    QVariantMap map;
    // Has to come before the track number and cover are read below, as it tells the art which file
    // they are wanted for; an empty path stands for no track.
    if (m_art)
        m_art->follow(hasTrack(track) ? track.path : QString());
    if (!hasTrack(track))
        return map;
    // Wrapped as an object path, since a plain string would go out with another D-Bus type.
    map.insert(u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(trackIdOf(track))));
    // A length of 0 or less is left out rather than announced.
    if (track.length > 0)
        map.insert(u"mpris:length"_s, QVariant::fromValue(qlonglong(track.length)));
    // MPRIS expects a list of artists, so the one name is sent as a list of one.
    if (!track.artist.isEmpty())
        map.insert(u"xesam:artist"_s, QStringList{track.artist});
    if (!track.title.isEmpty())
        map.insert(u"xesam:title"_s, track.title);
    if (!track.album.isEmpty())
        map.insert(u"xesam:album"_s, track.album);
    if (track.url.isValid())
        map.insert(u"xesam:url"_s, track.url.toString(QUrl::FullyEncoded));
    if (m_art && m_art->trackNumber() > 0)
        map.insert(u"xesam:trackNumber"_s, m_art->trackNumber());
    if (m_art && m_art->artUrl().isValid())
        map.insert(u"mpris:artUrl"_s, m_art->artUrl().toString(QUrl::FullyEncoded));
    return map;
}

bool MprisService::registerOnSessionBus()
{
    // Checked first, because sessionBus() is the call that tries to connect.
    return sessionBusAvailable() && registerOn(QDBusConnection::sessionBus());
}

QVariantMap MprisService::playerProperties() const
{
    // The keys must match the property names of the player adaptor. Position is absent because it
    // is never signalled, and the metadata is compared separately.
    return {{u"PlaybackStatus"_s, playbackStatus()},
            {u"Volume"_s, volume()},
            {u"CanPlay"_s, canPlay()},
            {u"CanPause"_s, canPause()},
            {u"CanGoNext"_s, canGoNext()},
            {u"CanGoPrevious"_s, canGoPrevious()},
            {u"CanSeek"_s, canSeek()}};
}

void MprisService::changed()
{
    if (!m_bus)
        return;
    const QVariantMap now = playerProperties();
    QVariantMap properties;
    // If only the volume went from 0.5 to 0.7, the signal carries Volume alone.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            properties.insert(it.key(), it.value());
    }
    const QVariantMap metadataNow = metadata();
    if (metadataNow != m_announcedMetadata)
        properties.insert(u"Metadata"_s, metadataNow);
    m_announced = now;
    m_announcedMetadata = metadataNow;
    if (!properties.isEmpty())
        announce(properties);
}

void MprisService::seeked()
{
    // Reads the position now, so the control must have moved before this is called.
    if (m_bus)
        Q_EMIT m_player->Seeked(m_control.position());
}

void MprisService::setRaiseHandler(std::function<void()> raise)
{
    m_raise = std::move(raise);
}

void MprisService::setQuitHandler(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

QString MprisService::playbackStatus() const
{
    return statusText(m_control.playState());
}

QVariantMap MprisService::metadata() const
{
    return metadataOf(m_control.currentTrack());
}

// The Play command starts the next entry while none is paused.
bool MprisService::canPlay() const
{
    return m_control.entryCount() > 0;
}

bool MprisService::canPause() const
{
    // A stopped player still counts as pausable while it has a current track.
    return m_control.playState() != IMediaPlayer::Stopped || hasTrack(m_control.currentTrack());
}

bool MprisService::canGoNext() const
{
    return m_control.canGoNext();
}

bool MprisService::canGoPrevious() const
{
    return m_control.canGoPrevious();
}

bool MprisService::canSeek() const
{
    return m_control.seekable();
}

double MprisService::volume() const
{
    return m_control.volume();
}

void MprisService::setVolume(double volume)
{
    // NaN would pass through the clamp, because its comparisons are all false.
    if (std::isnan(volume))
        return;
    m_control.setVolume(std::clamp(volume, 0.0, 1.0));
    changed();
}

void MprisService::later(std::function<void()> command)
{
    // Bound to this object, so a command still queued when the service is destroyed is dropped.
    // The queued connection defers it even when the caller is on the same thread.
    QMetaObject::invokeMethod(
        this,
        [this, command = std::move(command)] {
            command();
            changed();
        },
        Qt::QueuedConnection);
}

void MprisService::raise() const
{
    if (m_raise)
        m_raise();
}

void MprisService::quit() const
{
    if (m_quit)
        m_quit();
}

void MprisService::seek(qint64 offset)
{
    if (!m_control.seekable())
        return;
    const qint64 length = m_control.currentTrack().length;
    // At 10 s an offset of -30 s gives -20 s, which is raised to 0.
    const qint64 target = std::max<qint64>(0, m_control.position() + offset);
    // At 170 s of 180 s an offset of 20 s gives 190 s and moves on to the next entry; landing
    // exactly on 180 s is still a seek. An unknown length sets no upper limit.
    if (length > 0 && target > length) {
        m_control.next();
        return;
    }
    m_control.setPosition(target);
    seeked();
}

void MprisService::setPosition(const QString& trackId, qint64 position)
{
    const IPlaybackControl::Track track = m_control.currentTrack();
    // A position meant for a track that is no longer current is dropped.
    if (!m_control.seekable() || !hasTrack(track) || trackId != trackIdOf(track) || position < 0 ||
        position > track.length)
        return;
    m_control.setPosition(position);
    seeked();
}

bool MprisService::openUri(const QString& uri)
{
    const bool address = EntryLocation::hasScheme(uri);
    const QString scheme = address ? QUrl(uri).scheme().toLower() : QString();
    // Addresses need a supported scheme and everything else must be an absolute path, as a
    // relative one would depend on the working folder of the player, not of the caller.
    if (address ? !supportedUriSchemes().contains(scheme) : !QDir::isAbsolutePath(uri)) {
        // Only a call from the bus has someone to send the error to; other callers get just the
        // false.
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, u"Vandrel cannot open \""_s + uri + u"\"."_s);
        return false;
    }
    // True means that the request was queued, not that the address could be played. The text is
    // captured by value to last until then.
    later([this, uri] { m_control.open({uri}, IPlaybackControl::OpenMode::Play); });
    return true;
}

void MprisService::announce(const QVariantMap& properties)
{
    // QtDBus does not send this signal for adaptor properties by itself. Only changed() comes
    // here, after it has checked m_bus.
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The empty list is for properties announced without a value; here each change carries its
    // value.
    signal << playerInterface << properties << QStringList();
    m_bus->send(signal);
}
