#include "desktop/MprisService.h"

#include "desktop/MprisPlayerAdaptor.h"
#include "desktop/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
const QString baseServiceName = u"org.mpris.MediaPlayer2.vandrel"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;

bool hasTrack(const IPlaybackControl::Track& track)
{
    return !track.path.isEmpty() && track.index >= 0;
}

QString statusText(int state)
{
    switch (state) {
    case IPlaybackControl::Playing:
        return u"Playing"_s;
    case IPlaybackControl::Paused:
        return u"Paused"_s;
    default:
        return u"Stopped"_s;
    }
}

QVariantMap metadataOf(const IPlaybackControl::Track& track)
{
    QVariantMap map;
    if (!hasTrack(track))
        return map;
    map.insert(u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(
                                       u"/org/vandrel/track/"_s + QString::number(track.index))));
    if (!track.artist.isEmpty())
        map.insert(u"xesam:artist"_s, QStringList{track.artist});
    if (!track.title.isEmpty())
        map.insert(u"xesam:title"_s, track.title);
    // Playlist paths may be relative to the working folder, which is the browse folder while a
    // track plays.
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(track.path).absoluteFilePath());
    map.insert(u"xesam:url"_s, QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded));
    return map;
}

} // namespace

MprisService::MprisService(IPlaybackControl& control, QObject* parent)
    : QObject(parent), m_control(control)
{
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(m_serviceName);
    m_bus->unregisterObject(objectPath);
}

bool MprisService::registerOn(const QDBusConnection& bus)
{
    if (m_bus || !bus.isConnected())
        return false;
    QDBusConnection connection = bus;
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    QString name = baseServiceName;
    if (!connection.registerService(name)) {
        name =
            baseServiceName + u".instance"_s + QString::number(QCoreApplication::applicationPid());
        if (!connection.registerService(name)) {
            connection.unregisterObject(objectPath);
            return false;
        }
    }
    m_bus = connection;
    m_serviceName = name;
    m_announcedState = m_control.playState();
    m_announcedTrack = m_control.currentTrack();
    return true;
}

bool MprisService::registerOnSessionBus()
{
    // With neither an address nor the user's bus socket there is no session bus, and the bus
    // library would go on to start one of its own.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtimeDir.isEmpty() || !QFileInfo::exists(runtimeDir + u"/bus"_s)))
        return false;
    return registerOn(QDBusConnection::sessionBus());
}

void MprisService::changed()
{
    if (!m_bus)
        return;
    const int state = m_control.playState();
    const IPlaybackControl::Track track = m_control.currentTrack();
    QVariantMap properties;
    if (statusText(state) != statusText(m_announcedState))
        properties.insert(u"PlaybackStatus"_s, statusText(state));
    if (track != m_announcedTrack)
        properties.insert(u"Metadata"_s, metadataOf(track));
    m_announcedState = state;
    m_announcedTrack = track;
    if (!properties.isEmpty())
        announce(properties);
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

void MprisService::announce(const QVariantMap& properties)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal << playerInterface << properties << QStringList();
    m_bus->send(signal);
}
