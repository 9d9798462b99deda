#include "desktop/MprisService.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
const QString rootInterface = u"org.mpris.MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString serviceName = u"org.mpris.MediaPlayer2.vandrel"_s;

// Records the commands and plays back whatever state and track the test sets.
class FakeControl : public IPlaybackControl
{
public:
    void play() override { calls << u"play"_s; }
    void pause() override { calls << u"pause"_s; }
    void playPause() override { calls << u"playPause"_s; }
    void stop() override { calls << u"stop"_s; }
    void next() override { calls << u"next"_s; }
    void previous() override { calls << u"previous"_s; }
    int playState() const override { return state; }
    Track currentTrack() const override { return track; }

    QStringList calls;
    int state = Stopped;
    Track track;
};

// A D-Bus value as plain Qt values: nested dictionaries arrive as QDBusArgument.
QVariant plain(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    QVariantMap map;
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        map = value.toMap();
    else if (value.metaType() == QMetaType::fromType<QDBusArgument>() &&
             value.value<QDBusArgument>().currentType() == QDBusArgument::MapType)
        map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    else
        return value;
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = plain(it.value());
    return map;
}

} // namespace

class PropertiesChangedRecorder : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void record(const QString& interface, const QVariantMap& changed,
                const QStringList& invalidated)
    {
        interfaces << interface;
        changes << plain(changed).toMap();
        invalidations << invalidated;
    }

public:
    QStringList interfaces;
    QList<QVariantMap> changes;
    QList<QStringList> invalidations;
};

class TestMpris : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void commandsReachControl_data();
    void commandsReachControl();
    void mediaKeyThroughDbusSend();
    void playbackStatusFollowsControl_data();
    void playbackStatusFollowsControl();
    void metadataFollowsTrack_data();
    void metadataFollowsTrack();
    void fixedProperties_data();
    void fixedProperties();
    void changedAnnouncesOnlyDifferences();
    void raiseAndQuitOnlyWithHandlers();
    void secondPlayerTakesInstanceName();
    void noBusIsQuiet();
    void noSessionBusIsNotStarted();

private:
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    QVariant property(const QString& interface, const QString& name);
    // One round trip through the bus, so that every signal sent before it has arrived.
    void sync();

    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_client;
    FakeControl m_control;
    std::unique_ptr<MprisService> m_service;
};

void TestMpris::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty())
        QFAIL("dbus-daemon not found: install the Debian package dbus");
    m_daemon.start(daemon, {u"--session"_s, u"--print-address=1"_s, u"--nofork"_s});
    QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon did not start");
    QVERIFY2(QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10000),
             "dbus-daemon printed no address");
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // The player asks for the session bus: make it ours before anything opens it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    m_client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_address, u"mpris-test-client"_s));
    QVERIFY2(m_client->isConnected(), qPrintable(m_client->lastError().message()));
}

void TestMpris::cleanupTestCase()
{
    m_client.reset();
    QDBusConnection::disconnectFromBus(u"mpris-test-client"_s);
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

void TestMpris::init()
{
    m_control = FakeControl();
    m_service = std::make_unique<MprisService>(m_control);
    QVERIFY(m_service->registerOnSessionBus());
    QCOMPARE(m_service->serviceName(), serviceName);
}

void TestMpris::cleanup()
{
    m_service.reset();
}

QDBusMessage TestMpris::call(const QString& interface, const QString& method,
                             const QVariantList& arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(serviceName, objectPath, interface, method);
    message.setArguments(arguments);
    // The service answers on this thread: wait with the event loop running.
    QDBusPendingCall pending = m_client->asyncCall(message);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
        return QDBusMessage::createError(u"test.Timeout"_s, method);
    return pending.reply();
}

QVariant TestMpris::property(const QString& interface, const QString& name)
{
    const QDBusMessage reply =
        call(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().constFirst());
}

void TestMpris::sync()
{
    const QDBusMessage ping =
        QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                       u"org.freedesktop.DBus"_s, u"GetId"_s);
    QDBusPendingCall pending = m_client->asyncCall(ping);
    QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 10000));
    // Signals that came in before the reply are delivered by the event loop.
    QCoreApplication::processEvents();
}

void TestMpris::commandsReachControl_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("calls");

    const int stopped = IPlaybackControl::Stopped;
    const int paused = IPlaybackControl::Paused;
    const int playing = IPlaybackControl::Playing;
    QTest::newRow("Play while stopped") << u"Play"_s << stopped << QStringList{u"play"_s};
    QTest::newRow("Play while paused resumes") << u"Play"_s << paused << QStringList{u"play"_s};
    // The Play command would move on to the next entry.
    QTest::newRow("Play while playing does nothing") << u"Play"_s << playing << QStringList{};
    QTest::newRow("Pause while playing") << u"Pause"_s << playing << QStringList{u"pause"_s};
    // The Pause button would resume.
    QTest::newRow("Pause while paused does nothing") << u"Pause"_s << paused << QStringList{};
    QTest::newRow("Pause while stopped does nothing") << u"Pause"_s << stopped << QStringList{};
    QTest::newRow("PlayPause") << u"PlayPause"_s << playing << QStringList{u"playPause"_s};
    QTest::newRow("Stop while playing") << u"Stop"_s << playing << QStringList{u"stop"_s};
    // Between two tracks the player reads as stopped; Stop must still end the sequence.
    QTest::newRow("Stop while stopped") << u"Stop"_s << stopped << QStringList{u"stop"_s};
    QTest::newRow("Next") << u"Next"_s << playing << QStringList{u"next"_s};
    QTest::newRow("Previous") << u"Previous"_s << playing << QStringList{u"previous"_s};
    QTest::newRow("Seek is not offered") << u"Seek"_s << playing << QStringList{};
}

void TestMpris::commandsReachControl()
{
    QFETCH(QString, method);
    QFETCH(int, state);
    QFETCH(QStringList, calls);

    m_control.state = state;
    const QVariantList arguments = method == u"Seek"_s
                                       ? QVariantList{QVariant::fromValue(qlonglong(5000000))}
                                       : QVariantList{};
    const QDBusMessage reply = call(playerInterface, method, arguments);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_control.calls, calls);
}

// What a media key daemon does: a plain method call from another process.
void TestMpris::mediaKeyThroughDbusSend()
{
    const QString dbusSend = QStandardPaths::findExecutable(u"dbus-send"_s);
    if (dbusSend.isEmpty())
        QFAIL("dbus-send not found: install the Debian package dbus");
    QProcess client;
    client.start(dbusSend, {u"--session"_s, u"--print-reply"_s, u"--dest="_s + serviceName,
                            objectPath, playerInterface + u".Next"_s});
    QVERIFY(client.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(m_control.calls, QStringList{u"next"_s});
}

void TestMpris::playbackStatusFollowsControl_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("status");

    QTest::newRow("stopped") << int(IPlaybackControl::Stopped) << u"Stopped"_s;
    QTest::newRow("paused") << int(IPlaybackControl::Paused) << u"Paused"_s;
    QTest::newRow("playing") << int(IPlaybackControl::Playing) << u"Playing"_s;
}

void TestMpris::playbackStatusFollowsControl()
{
    QFETCH(int, state);
    QFETCH(QString, status);

    m_control.state = state;
    QCOMPARE(property(playerInterface, u"PlaybackStatus"_s).toString(), status);
}

void TestMpris::metadataFollowsTrack_data()
{
    QTest::addColumn<IPlaybackControl::Track>("track");
    QTest::addColumn<QVariantMap>("metadata");

    QTest::newRow("tagged track")
        << IPlaybackControl::Track{u"Die Ärzte"_s, u"Westerland"_s, u"/music/Die Ärzte.mp3"_s, 4}
        << QVariantMap{{u"mpris:trackid"_s,
                        QVariant::fromValue(QDBusObjectPath(u"/org/vandrel/track/4"_s))},
                       {u"xesam:artist"_s, QStringList{u"Die Ärzte"_s}},
                       {u"xesam:title"_s, u"Westerland"_s},
                       {u"xesam:url"_s, u"file:///music/Die%20%C3%84rzte.mp3"_s}};
    QTest::newRow("no artist, no title")
        << IPlaybackControl::Track{{}, {}, u"/music/intro.wav"_s, 0}
        << QVariantMap{{u"mpris:trackid"_s,
                        QVariant::fromValue(QDBusObjectPath(u"/org/vandrel/track/0"_s))},
                       {u"xesam:url"_s, u"file:///music/intro.wav"_s}};
    QTest::newRow("relative path from the working folder")
        << IPlaybackControl::Track{u"A"_s, u"B"_s, u"sub/a.mp3"_s, 1}
        << QVariantMap{{u"mpris:trackid"_s,
                        QVariant::fromValue(QDBusObjectPath(u"/org/vandrel/track/1"_s))},
                       {u"xesam:artist"_s, QStringList{u"A"_s}},
                       {u"xesam:title"_s, u"B"_s},
                       {u"xesam:url"_s, QUrl::fromLocalFile(QDir::currentPath() + u"/sub/a.mp3"_s)
                                            .toString(QUrl::FullyEncoded)}};
    QTest::newRow("no track") << IPlaybackControl::Track{} << QVariantMap{};
}

void TestMpris::metadataFollowsTrack()
{
    QFETCH(IPlaybackControl::Track, track);
    QFETCH(QVariantMap, metadata);

    m_control.track = track;
    const QVariantMap actual = property(playerInterface, u"Metadata"_s).toMap();
    QCOMPARE(actual.keys(), metadata.keys());
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
        if (it.value().metaType() == QMetaType::fromType<QDBusObjectPath>())
            QCOMPARE(actual.value(it.key()).value<QDBusObjectPath>().path(),
                     it.value().value<QDBusObjectPath>().path());
        else
            QCOMPARE(actual.value(it.key()), it.value());
    }
}

void TestMpris::fixedProperties_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("Identity") << rootInterface << u"Identity"_s << QVariant(u"Vandrel"_s);
    QTest::newRow("DesktopEntry") << rootInterface << u"DesktopEntry"_s << QVariant(u"vandrel"_s);
    QTest::newRow("HasTrackList") << rootInterface << u"HasTrackList"_s << QVariant(false);
    for (const char* name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanControl"})
        QTest::newRow(name) << playerInterface << QString::fromLatin1(name) << QVariant(true);
    QTest::newRow("CanSeek") << playerInterface << u"CanSeek"_s << QVariant(false);
    QTest::newRow("Rate") << playerInterface << u"Rate"_s << QVariant(1.0);
}

void TestMpris::fixedProperties()
{
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    QCOMPARE(property(interface, name), value);
}

void TestMpris::changedAnnouncesOnlyDifferences()
{
    PropertiesChangedRecorder recorder;
    QVERIFY(m_client->connect(serviceName, objectPath, u"org.freedesktop.DBus.Properties"_s,
                              u"PropertiesChanged"_s, &recorder,
                              SLOT(record(QString, QVariantMap, QStringList))));
    sync();

    m_control.state = IPlaybackControl::Playing;
    m_control.track = {u"Artist"_s, u"Title"_s, u"/m/Artist - Title.mp3"_s, 2};
    m_service->changed();
    sync();
    QCOMPARE(recorder.interfaces, QStringList{playerInterface});
    const QVariantMap first = recorder.changes.value(0);
    QCOMPARE(first.keys(), (QStringList{u"Metadata"_s, u"PlaybackStatus"_s}));
    QCOMPARE(first.value(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    const QVariantMap metadata = first.value(u"Metadata"_s).toMap();
    QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"Title"_s);
    QCOMPARE(metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
             u"/org/vandrel/track/2"_s);

    // Nothing new: nothing said.
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 1);

    m_control.state = IPlaybackControl::Paused;
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 2);
    QCOMPARE(recorder.changes.value(1).keys(), QStringList{u"PlaybackStatus"_s});
    QCOMPARE(recorder.changes.value(1).value(u"PlaybackStatus"_s).toString(), u"Paused"_s);

    m_control.state = IPlaybackControl::Stopped;
    m_control.track = {};
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 3);
    QCOMPARE(recorder.changes.value(2).value(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    QCOMPARE(recorder.changes.value(2).value(u"Metadata"_s).toMap(), QVariantMap{});
}

void TestMpris::raiseAndQuitOnlyWithHandlers()
{
    QCOMPARE(property(rootInterface, u"CanRaise"_s), QVariant(false));
    QCOMPARE(property(rootInterface, u"CanQuit"_s), QVariant(false));
    QCOMPARE(call(rootInterface, u"Raise"_s).type(), QDBusMessage::ReplyMessage);

    QStringList asked;
    m_service->setRaiseHandler([&] { asked << u"raise"_s; });
    m_service->setQuitHandler([&] { asked << u"quit"_s; });
    QCOMPARE(property(rootInterface, u"CanRaise"_s), QVariant(true));
    QCOMPARE(property(rootInterface, u"CanQuit"_s), QVariant(true));
    call(rootInterface, u"Raise"_s);
    call(rootInterface, u"Quit"_s);
    QCOMPARE(asked, (QStringList{u"raise"_s, u"quit"_s}));
    QVERIFY(m_control.calls.isEmpty());
}

void TestMpris::secondPlayerTakesInstanceName()
{
    const QString connectionName = u"mpris-test-second"_s;
    {
        QDBusConnection second = QDBusConnection::connectToBus(m_address, connectionName);
        FakeControl control;
        MprisService service(control);
        QVERIFY(service.registerOn(second));
        QCOMPARE(service.serviceName(), serviceName + u".instance"_s +
                                            QString::number(QCoreApplication::applicationPid()));
    }
    QDBusConnection::disconnectFromBus(connectionName);
    // The first one still answers under the plain name.
    QCOMPARE(property(rootInterface, u"Identity"_s), QVariant(u"Vandrel"_s));
}

void TestMpris::noBusIsQuiet()
{
    const QString connectionName = u"mpris-test-nobus"_s;
    {
        QDBusConnection none =
            QDBusConnection::connectToBus(u"unix:path=/nonexistent/vandrel-bus"_s, connectionName);
        FakeControl control;
        MprisService service(control);
        QVERIFY(!service.registerOn(none));
        QVERIFY(service.serviceName().isEmpty());
        control.state = IPlaybackControl::Playing;
        service.changed();
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

void TestMpris::noSessionBusIsNotStarted()
{
    // The object path is free again, and the already open session connection would take it.
    m_service.reset();
    QTemporaryDir runtimeDir;
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    FakeControl control;
    MprisService service(control);
    const bool registered = service.registerOnSessionBus();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", runtime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY(!registered);
}

QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
