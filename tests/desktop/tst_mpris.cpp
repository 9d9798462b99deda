/*
 * Puts an MprisService on a private D-Bus and checks, from a client's side of that bus, what a
 * desktop would get from it: replies, property values and signals. Each test sets the fields of a
 * FakeControl, calls the service over the bus or tells it changed(), and then looks at the
 * commands the fake recorded and the signals a PropertiesChangedRecorder took in. The order is the
 * same in most tests: set the state, start listening, act, let the bus settle, compare. The fake
 * and the service are made anew for each test row, while the bus is started once and shared by all
 * of them.
 */
#include "desktop/MediaTypes.h"
#include "desktop/MprisPlayerAdaptor.h"
#include "desktop/MprisService.h"
#include "desktop/TrackArt.h"

#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QProcess>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The root and the player interface are both asked for at this one path; the interface name in a
// call tells them apart.
const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
const QString rootInterface = u"org.mpris.MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
// The name init() insists on getting. A second player on the same bus gets this name with an
// instance suffix, as secondPlayerTakesInstanceName() checks.
const QString serviceName = u"org.mpris.MediaPlayer2.vandrel"_s;

// Records the commands and plays back whatever state and track the test sets; the commands act
// on that state as the player would, so the signals that follow can be checked.
class FakeControl : public IPlaybackControl
{
public:
    void play() override
    {
        calls << u"play"_s;
        state = IMediaPlayer::Playing;
    }
    void pause() override
    {
        calls << u"pause"_s;
        state = IMediaPlayer::Paused;
    }
    // Records the call and leaves the state alone, so the PlayPause row expects no
    // PropertiesChanged.
    void playPause() override { calls << u"playPause"_s; }
    void stop() override
    {
        calls << u"stop"_s;
        state = IMediaPlayer::Stopped;
    }
    void next() override
    {
        calls << u"next"_s;
        // Moves the index but not the track. With 3 entries and index 1 it becomes 2, canGoNext()
        // turns false, and CanGoNext is the one property that changes; there is no upper bound
        // here.
        ++index;
    }
    // Unlike next(), this doesn't move the index, so the Previous row expects no change to be
    // announced.
    void previous() override { calls << u"previous"_s; }
    IMediaPlayer::State playState() const override { return state; }
    Track currentTrack() const override { return track; }
    int entryCount() const override { return count; }
    int currentIndex() const override { return index; }
    // Holds for "nothing current" too: index -1 of 3 entries gives -1 < 2, so there is a next one,
    // while -1 of 0 entries gives -1 < -1, so there is none.
    bool canGoNext() const override { return index < count - 1; }
    bool canGoPrevious() const override { return index > 0; }
    qint64 position() const override { return positionUs; }
    bool seekable() const override { return canSeek; }
    void setPosition(qint64 microseconds) override
    {
        // The argument becomes part of the recorded text, so that one string list can be compared
        // for both the order of the calls and their values, as in "setPosition 15000000".
        calls << u"setPosition "_s + QString::number(microseconds);
        positionUs = microseconds;
    }
    double volume() const override { return level; }
    void setVolume(double volume) override
    {
        // Written with QString::number, as volumeIsWritable() writes its expected text; both sides
        // must format the number the same way.
        calls << u"setVolume "_s + QString::number(volume);
        level = volume;
    }
    void open(const QStringList& locations, OpenMode mode) override
    {
        calls << u"open "_s + locations.join(u' ') +
                     (mode == OpenMode::Play ? u" play"_s : u" unless playing"_s);
    }

    QStringList calls;
    IMediaPlayer::State state = IMediaPlayer::Stopped;
    // A default Track stands for "no track"; the tests assign {} to it to go back to that.
    Track track;
    int count = 0;
    // -1 means that no entry is current.
    int index = -1;
    // Microseconds, as are the track lengths: 10000000 is 10 s.
    qint64 positionUs = 0;
    bool canSeek = false;
    double level = 1.0;
};

} // namespace

// Collects the signals of the service for later comparison. The slots are connected by signature
// text, so their parameter types must stay in step with the SLOT() strings in listen() and
// changedAnnouncesOnlyDifferences().
class PropertiesChangedRecorder : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Appends to three lists at once, so the same position in each belongs to the same signal.
    void record(const QString& interface, const QVariantMap& changed,
                const QStringList& invalidated)
    {
        interfaces << interface;
        // The tests compare whole maps and read the nested Metadata with toMap(), so what is kept
        // is the result of PrivateBus::plain and not the map as it was delivered.
        changes << PrivateBus::plain(changed).toMap();
        invalidations << invalidated;
    }

    // Kept apart from the property changes: the tests expect a jump in position as a Seeked signal
    // and not as a changed property.
    void recordSeeked(qlonglong position) { seeks << position; }

public:
    QStringList interfaces;
    QList<QVariantMap> changes;
    QList<QStringList> invalidations;
    QList<qlonglong> seeks;
};

// The fixture: QtTest calls initTestCase() once, and init() and cleanup() around each row of each
// test. A test may therefore leave the fake in any state, but it has to put back what lies outside
// these members, such as environment variables.
class TestMpris : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without that ending,
    // which then runs once for each row.
    void commandsReachControl_data();
    void commandsReachControl();
    void mediaKeyThroughDbusSend();
    void playbackStatusFollowsControl_data();
    void playbackStatusFollowsControl();
    void metadataFollowsTrack_data();
    void metadataFollowsTrack();
    void propertiesFollowControl_data();
    void propertiesFollowControl();
    void mimeTypesNameWhatThePlaylistTakes();
    void volumeIsWritable_data();
    void volumeIsWritable();
    void rateIsWritableAndStays_data();
    void rateIsWritableAndStays();
    void introspectionDescribesWhatIsAnswered();
    void metadataHasNumberAndCover_data();
    void metadataHasNumberAndCover();
    void trackIdStaysWithItsEntry();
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
    // Lets the work of the calls answered so far run, and its signals arrive.
    void settle();
    // Records the player's PropertiesChanged and Seeked from the state the control has now.
    void listen(PropertiesChangedRecorder& recorder);

    // The order of these three matters: members are destroyed last to first, so the service goes
    // before the control it was built on, and both go before the bus.
    PrivateBus m_bus;
    FakeControl m_control;
    std::unique_ptr<MprisService> m_service;
};

void TestMpris::initTestCase()
{
    // The player asks for the session bus: it is ours before anything opens it.
    const QString error = m_bus.start();
    // When this fails QtTest runs none of the tests, so none of them can get at the user's own
    // session bus by mistake.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestMpris::init()
{
    // Assigned in place before the new service is built on it. changedAnnouncesOnlyDifferences()
    // counts on this blank start, stopped and without a track, as the state its first signal
    // differs from.
    m_control = FakeControl();
    m_service = std::make_unique<MprisService>(m_control);
    QVERIFY(m_service->registerOnSessionBus());
    // Also shows that the service of the row before has let go of the name; had it not, this one
    // would have ended up with an instance name.
    QCOMPARE(m_service->serviceName(), serviceName);
}

void TestMpris::cleanup()
{
    // Frees the bus name and the object path for the next init(). A test that has already reset
    // the service itself does no harm, as resetting an empty pointer does nothing.
    m_service.reset();
}

QDBusMessage TestMpris::call(const QString& interface, const QString& method,
                             const QVariantList& arguments)
{
    // Returns the reply as it is, which may be an error message; the caller has to look at its
    // type.
    return m_bus.call(serviceName, objectPath, interface, method, arguments);
}

// Reads a property the way a desktop does, with Get over the bus. An error or an empty reply gives
// an invalid QVariant, which is what the rows "no LoopStatus" and "no Shuffle" expect for a
// property that isn't offered.
QVariant TestMpris::property(const QString& interface, const QString& name)
{
    const QDBusMessage reply =
        call(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return PrivateBus::plain(reply.arguments().constFirst());
}

void TestMpris::sync()
{
    m_bus.sync();
}

// Two round trips on purpose. A command may be answered before its work has run: the first trip
// gives that work its turn, and the second brings in the signals it sent, which may have been too
// late for the first.
void TestMpris::settle()
{
    sync();
    sync();
}

// Call this after the fake has been set up and before the action under test. What is recorded from
// then on is the effect of the action, so the tests can compare the lists in full.
void TestMpris::listen(PropertiesChangedRecorder& recorder)
{
    // Comes before the connections, so that the service has already announced the state the test
    // prepared. Without it the first command's signal would also carry the track, the index and
    // whatever else was set.
    m_service->changed();
    QVERIFY(m_bus.client().connect(serviceName, objectPath, u"org.freedesktop.DBus.Properties"_s,
                                   u"PropertiesChanged"_s, &recorder,
                                   SLOT(record(QString, QVariantMap, QStringList))));
    QVERIFY(m_bus.client().connect(serviceName, objectPath, playerInterface, u"Seeked"_s, &recorder,
                                   SLOT(recordSeeked(qlonglong))));
    sync();
}

// An empty error means that a normal reply is expected. The changes column is the content of one
// single PropertiesChanged signal, and an empty map means that no such signal may come.
void TestMpris::commandsReachControl_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<qlonglong>>("seeks");
    QTest::addColumn<QVariantMap>("changes");

    // The column holds an int, so the states are carried as numbers and turned back into
    // IMediaPlayer::State by the test.
    const int stopped = IMediaPlayer::Stopped;
    const int paused = IMediaPlayer::Paused;
    const int playing = IMediaPlayer::Playing;
    const QVariantList none;
    const QList<qlonglong> noSeek;
    const QVariantMap noChange;
    // Seek and SetPosition take 64-bit integers on the bus, and the type of the variant decides
    // what is sent; a bare literal such as 5000000 would go out as a 32-bit one.
    const auto us = [](qlonglong v) { return QVariant::fromValue(v); };
    // Makes the argument an object path on the bus; a QString would be sent as a string, which is
    // another type to D-Bus.
    const auto id = [](const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); };
    // The track in every row: entry 1 of 3, a minute long, 10 s in.
    const QString current = u"/org/vandrel/track/1"_s;

    // Only the status may be announced. Entry 1 is current before and after, so neither CanPause
    // nor Metadata belongs in the signal although the player was stopped.
    QTest::newRow("Play while stopped")
        << u"Play"_s << none << stopped << false << QString() << QStringList{u"play"_s} << noSeek
        << QVariantMap{{u"PlaybackStatus"_s, u"Playing"_s}};
    QTest::newRow("Play while paused resumes")
        << u"Play"_s << none << paused << true << QString() << QStringList{u"play"_s} << noSeek
        << QVariantMap{{u"PlaybackStatus"_s, u"Playing"_s}};
    // The Play command would move on to the next entry.
    QTest::newRow("Play while playing does nothing")
        << u"Play"_s << none << playing << true << QString() << QStringList{} << noSeek << noChange;
    QTest::newRow("Pause while playing")
        << u"Pause"_s << none << playing << true << QString() << QStringList{u"pause"_s} << noSeek
        << QVariantMap{{u"PlaybackStatus"_s, u"Paused"_s}};
    // The Pause button would resume.
    QTest::newRow("Pause while paused does nothing")
        << u"Pause"_s << none << paused << true << QString() << QStringList{} << noSeek << noChange;
    QTest::newRow("Pause while stopped does nothing")
        << u"Pause"_s << none << stopped << false << QString() << QStringList{} << noSeek
        << noChange;
    // The service passes this on without deciding between play and pause itself; the fake keeps
    // its state, so nothing is announced.
    QTest::newRow("PlayPause") << u"PlayPause"_s << none << playing << true << QString()
                               << QStringList{u"playPause"_s} << noSeek << noChange;
    // The fake keeps its index and track when stopped, so the status is the one difference.
    QTest::newRow("Stop while playing")
        << u"Stop"_s << none << playing << true << QString() << QStringList{u"stop"_s} << noSeek
        << QVariantMap{{u"PlaybackStatus"_s, u"Stopped"_s}};
    // Between two tracks the player reads as stopped; Stop must still end the sequence.
    QTest::newRow("Stop while stopped") << u"Stop"_s << none << stopped << false << QString()
                                        << QStringList{u"stop"_s} << noSeek << noChange;
    // From entry 1 to the last one: nothing follows it.
    QTest::newRow("Next") << u"Next"_s << none << playing << true << QString()
                          << QStringList{u"next"_s} << noSeek
                          << QVariantMap{{u"CanGoNext"_s, false}};
    QTest::newRow("Previous") << u"Previous"_s << none << playing << true << QString()
                              << QStringList{u"previous"_s} << noSeek << noChange;
    // The argument is an offset: 10 s + 5 s = 15 s. Seeked carries the new position and not the
    // offset.
    QTest::newRow("Seek forward") << u"Seek"_s << QVariantList{us(5000000)} << playing << true
                                  << QString() << QStringList{u"setPosition 15000000"_s}
                                  << QList<qlonglong>{15000000} << noChange;
    // 10 s - 30 s = -20 s, which is taken as 0, and Seeked reports 0.
    QTest::newRow("Seek back before the start goes to 0")
        << u"Seek"_s << QVariantList{us(-30000000)} << paused << true << QString()
        << QStringList{u"setPosition 0"_s} << QList<qlonglong>{0} << noChange;
    // 10 s + 55 s = 65 s, past the length of 60 s, so the control is asked for the next entry and
    // no Seeked is sent. The fake goes from 1 to 2, the last, which turns CanGoNext off.
    QTest::newRow("Seek beyond the end is Next")
        << u"Seek"_s << QVariantList{us(55000000)} << playing << true << QString()
        << QStringList{u"next"_s} << noSeek << QVariantMap{{u"CanGoNext"_s, false}};
    // Ignored, but still answered with a normal reply and not an error.
    QTest::newRow("Seek while not seekable")
        << u"Seek"_s << QVariantList{us(5000000)} << playing << false << QString() << QStringList{}
        << noSeek << noChange;
    // Here the position is absolute, and it counts only together with the id of the current track.
    QTest::newRow("SetPosition") << u"SetPosition"_s << QVariantList{id(current), us(42000000)}
                                 << playing << true << QString()
                                 << QStringList{u"setPosition 42000000"_s}
                                 << QList<qlonglong>{42000000} << noChange;
    // A client may still hold the id of a track that is no longer playing; its request must not
    // move the one that is.
    QTest::newRow("SetPosition for another track is ignored")
        << u"SetPosition"_s << QVariantList{id(u"/org/vandrel/track/0"_s), us(42000000)} << playing
        << true << QString() << QStringList{} << noSeek << noChange;
    // Unlike Seek, which stops at 0, an absolute position out of range is dropped.
    QTest::newRow("SetPosition below 0 is ignored")
        << u"SetPosition"_s << QVariantList{id(current), us(-1)} << playing << true << QString()
        << QStringList{} << noSeek << noChange;
    // One microsecond more than the length of 60000000. Seek would go on to the next entry here,
    // SetPosition does nothing.
    QTest::newRow("SetPosition beyond the end is ignored")
        << u"SetPosition"_s << QVariantList{id(current), us(60000001)} << playing << true
        << QString() << QStringList{} << noSeek << noChange;
    // The URI reaches the control still encoded: %20 isn't turned into a space on the way.
    QTest::newRow("OpenUri file") << u"OpenUri"_s << QVariantList{u"file:///m/b%20c.mp3"_s}
                                  << playing << true << QString()
                                  << QStringList{u"open file:///m/b%20c.mp3 play"_s} << noSeek
                                  << noChange;
    QTest::newRow("OpenUri stream")
        << u"OpenUri"_s << QVariantList{u"https://radio.test/live"_s} << stopped << false
        << QString() << QStringList{u"open https://radio.test/live play"_s} << noSeek << noChange;
    // Refused with an error reply, and nothing reaches the control. The schemes taken are the ones
    // SupportedUriSchemes names: file, http and https.
    QTest::newRow("OpenUri of another scheme is refused")
        << u"OpenUri"_s << QVariantList{u"ftp://host/a.mp3"_s} << stopped << false
        << u"org.freedesktop.DBus.Error.InvalidArgs"_s << QStringList{} << noSeek << noChange;
    QTest::newRow("OpenUri of a relative path is refused")
        << u"OpenUri"_s << QVariantList{u"music/a.mp3"_s} << stopped << false
        << u"org.freedesktop.DBus.Error.InvalidArgs"_s << QStringList{} << noSeek << noChange;
}

void TestMpris::commandsReachControl()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(int, state);
    QFETCH(bool, seekable);
    QFETCH(QString, error);
    QFETCH(QStringList, calls);
    QFETCH(QList<qlonglong>, seeks);
    QFETCH(QVariantMap, changes);

    m_control.state = IMediaPlayer::State(state);
    m_control.canSeek = seekable;
    // Entry 1 of 3 has a neighbour on both sides, so CanGoNext and CanGoPrevious both start out
    // true and a move to either end would show.
    m_control.count = 3;
    m_control.index = 1;
    m_control.positionUs = 10000000;
    // In order: artist, title, album, path, URL, index and length. The index 1 gives the id
    // /org/vandrel/track/1 that the rows use, and the length of 60 s is the limit for Seek and
    // SetPosition.
    m_control.track = {u"A"_s, u"B"_s,  {}, u"/m/A - B.mp3"_s, QUrl(u"file:///m/A%20-%20B.mp3"_s),
                       1,      60000000};
    PropertiesChangedRecorder recorder;
    listen(recorder);

    const QDBusMessage reply = call(playerInterface, method, arguments);
    // The reply tells whether the call was accepted, not what came of it; a command that is
    // ignored also gets a normal reply.
    if (error.isEmpty())
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    else
        QCOMPARE(reply.errorName(), error);
    // Needed before the fake is looked at, since the reply can arrive before the command has
    // reached it.
    settle();
    QCOMPARE(m_control.calls, calls);
    QCOMPARE(recorder.seeks, seeks);
    // Exactly one signal with exactly this map, or none at all: a property too many fails just as
    // a missing one does.
    QCOMPARE(recorder.changes, changes.isEmpty() ? QList<QVariantMap>{} : QList{changes});
}

// What a media key daemon does: a plain method call from another process.
void TestMpris::mediaKeyThroughDbusSend()
{
    // dbus-send is required: without it the test fails instead of being skipped, so that a missing
    // package doesn't go unnoticed.
    const QString dbusSend = QStandardPaths::findExecutable(u"dbus-send"_s);
    if (dbusSend.isEmpty())
        QFAIL("dbus-send not found: install the Debian package dbus");
    QProcess client;
    client.start(dbusSend, {u"--session"_s, u"--print-reply"_s, u"--dest="_s + serviceName,
                            objectPath, playerInterface + u".Next"_s});
    QVERIFY(client.waitForStarted());
    // Waits with the event loop running. The service lives in this process and has to answer while
    // dbus-send waits for the reply; a blocking waitForFinished() would have each of them wait for
    // the other.
    QVERIFY(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 10000));
    // With --print-reply the program waits for the answer and reports an error reply through its
    // exit code.
    QCOMPARE(client.exitCode(), 0);
    settle();
    QCOMPARE(m_control.calls, QStringList{u"next"_s});
}

void TestMpris::playbackStatusFollowsControl_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("status");

    QTest::newRow("stopped") << int(IMediaPlayer::Stopped) << u"Stopped"_s;
    QTest::newRow("paused") << int(IMediaPlayer::Paused) << u"Paused"_s;
    QTest::newRow("playing") << int(IMediaPlayer::Playing) << u"Playing"_s;
}

// The state is set without calling changed(), so the answer has to come from the control at the
// time of the Get and not from what was last announced.
void TestMpris::playbackStatusFollowsControl()
{
    QFETCH(int, state);
    QFETCH(QString, status);

    m_control.state = IMediaPlayer::State(state);
    QCOMPARE(property(playerInterface, u"PlaybackStatus"_s).toString(), status);
}

void TestMpris::metadataFollowsTrack_data()
{
    QTest::addColumn<IPlaybackControl::Track>("track");
    QTest::addColumn<QVariantMap>("metadata");

    // The id comes from the index 4, the artist is a list even for a single name, and the URL is
    // percent-encoded UTF-8: the space becomes %20 and the Ä becomes %C3%84.
    QTest::newRow("tagged track")
        << IPlaybackControl::Track{u"Die Ärzte"_s,
                                   u"Westerland"_s,
                                   u"Das ist nicht die ganze Wahrheit"_s,
                                   u"/music/Die Ärzte.mp3"_s,
                                   QUrl::fromLocalFile(u"/music/Die Ärzte.mp3"_s),
                                   4,
                                   215000000}
        << QVariantMap{{u"mpris:trackid"_s,
                        QVariant::fromValue(QDBusObjectPath(u"/org/vandrel/track/4"_s))},
                       {u"mpris:length"_s, QVariant::fromValue(qlonglong(215000000))},
                       {u"xesam:artist"_s, QStringList{u"Die Ärzte"_s}},
                       {u"xesam:title"_s, u"Westerland"_s},
                       {u"xesam:album"_s, u"Das ist nicht die ganze Wahrheit"_s},
                       {u"xesam:url"_s, u"file:///music/Die%20%C3%84rzte.mp3"_s}};
    // What isn't known is left out: there are no keys for empty tags, and none for a length of 0,
    // which a client could otherwise show as a track without duration.
    QTest::newRow("no tags, length not known yet")
        << IPlaybackControl::Track{{},
                                   {},
                                   {},
                                   u"/music/intro.wav"_s,
                                   QUrl::fromLocalFile(u"/music/intro.wav"_s),
                                   0,
                                   0}
        << QVariantMap{{u"mpris:trackid"_s,
                        QVariant::fromValue(QDBusObjectPath(u"/org/vandrel/track/0"_s))},
                       {u"xesam:url"_s, u"file:///music/intro.wav"_s}};
    // The address keeps its query, and without a length there is no mpris:length, as with a file
    // whose length isn't known.
    QTest::newRow("stream") << IPlaybackControl::Track{{},
                                                       u"Radio"_s,
                                                       {},
                                                       u"http://radio.test/live?a=1"_s,
                                                       QUrl(u"http://radio.test/live?a=1"_s),
                                                       1,
                                                       0}
                            << QVariantMap{{u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(
                                                                    u"/org/vandrel/track/1"_s))},
                                           {u"xesam:title"_s, u"Radio"_s},
                                           {u"xesam:url"_s, u"http://radio.test/live?a=1"_s}};
    // Without a track the map is empty; not even an id is given.
    QTest::newRow("no track") << IPlaybackControl::Track{} << QVariantMap{};
}

void TestMpris::metadataFollowsTrack()
{
    QFETCH(IPlaybackControl::Track, track);
    QFETCH(QVariantMap, metadata);

    m_control.track = track;
    const QVariantMap actual = property(playerInterface, u"Metadata"_s).toMap();
    // Compared first, so that a key too many is found as well; the loop below goes through the
    // expected keys only. The keys of a QVariantMap are sorted, so the order can't differ.
    QCOMPARE(actual.keys(), metadata.keys());
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
        if (it.value().metaType() == QMetaType::fromType<QDBusObjectPath>())
            QCOMPARE(actual.value(it.key()).value<QDBusObjectPath>().path(),
                     it.value().value<QDBusObjectPath>().path());
        else
            QCOMPARE(actual.value(it.key()), it.value());
    }
}

void TestMpris::propertiesFollowControl_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<QVariant>("value");

    const int stopped = IMediaPlayer::Stopped;
    const int paused = IMediaPlayer::Paused;
    const int playing = IMediaPlayer::Playing;
    // Keeps the column order in one place; the values from state to seekable are what the fake is
    // set to before the property is read.
    const auto row = [](const char* name, const QString& interface, const QString& property,
                        int state, int index, int count, bool seekable, const QVariant& value) {
        QTest::newRow(name) << interface << property << state << index << count << seekable
                            << value;
    };
    // The first rows use a stopped player with an empty playlist: what the service says about
    // itself must not depend on anything being loaded.
    row("Identity", rootInterface, u"Identity"_s, stopped, -1, 0, false, u"Vandrel"_s);
    row("DesktopEntry", rootInterface, u"DesktopEntry"_s, stopped, -1, 0, false, u"vandrel"_s);
    row("HasTrackList", rootInterface, u"HasTrackList"_s, stopped, -1, 0, false, false);
    row("SupportedUriSchemes", rootInterface, u"SupportedUriSchemes"_s, stopped, -1, 0, false,
        QStringList{u"file"_s, u"http"_s, u"https"_s});
    row("CanControl", playerInterface, u"CanControl"_s, stopped, -1, 0, false, true);
    row("Rate", playerInterface, u"Rate"_s, playing, 0, 1, true, 1.0);
    row("MinimumRate", playerInterface, u"MinimumRate"_s, playing, 0, 1, true, 1.0);
    row("MaximumRate", playerInterface, u"MaximumRate"_s, playing, 0, 1, true, 1.0);
    row("CanPlay with an empty playlist", playerInterface, u"CanPlay"_s, stopped, -1, 0, false,
        false);
    // Two entries and none current: having something to play is enough for CanPlay, whereas
    // CanPause in the next row needs more than that.
    row("CanPlay with entries", playerInterface, u"CanPlay"_s, stopped, -1, 2, false, true);
    row("CanPause with nothing current", playerInterface, u"CanPause"_s, stopped, -1, 2, false,
        false);
    row("CanPause while paused", playerInterface, u"CanPause"_s, paused, 0, 2, true, true);
    row("CanGoNext before the first", playerInterface, u"CanGoNext"_s, stopped, -1, 3, false, true);
    // Index 2 of 3 is the last one: 2 < 2 is false.
    row("CanGoNext at the last", playerInterface, u"CanGoNext"_s, playing, 2, 3, true, false);
    row("CanGoNext with an empty playlist", playerInterface, u"CanGoNext"_s, stopped, -1, 0, false,
        false);
    row("CanGoPrevious at the first", playerInterface, u"CanGoPrevious"_s, playing, 0, 3, true,
        false);
    row("CanGoPrevious at the second", playerInterface, u"CanGoPrevious"_s, playing, 1, 3, true,
        true);
    row("CanSeek on a seekable track", playerInterface, u"CanSeek"_s, playing, 0, 1, true, true);
    row("CanSeek on a stream", playerInterface, u"CanSeek"_s, playing, 0, 1, false, false);
    // The 10 s here and the 0.25 of the Volume row are set by propertiesFollowControl() for each
    // row; they have no columns of their own.
    row("Position", playerInterface, u"Position"_s, playing, 0, 1, true,
        QVariant::fromValue(qlonglong(10000000)));
    row("Volume", playerInterface, u"Volume"_s, playing, 0, 1, true, 0.25);
    // The player has neither repeat nor shuffle.
    row("no LoopStatus", playerInterface, u"LoopStatus"_s, playing, 0, 1, true, QVariant());
    row("no Shuffle", playerInterface, u"Shuffle"_s, playing, 0, 1, true, QVariant());
}

void TestMpris::propertiesFollowControl()
{
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(int, state);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(bool, seekable);
    QFETCH(QVariant, value);

    m_control.state = IMediaPlayer::State(state);
    m_control.index = index;
    m_control.count = count;
    m_control.canSeek = seekable;
    m_control.positionUs = 10000000;
    m_control.level = 0.25;
    // Read with Get and without changed() before it, so each value must follow the control
    // directly.
    QCOMPARE(property(interface, name), value);
}

void TestMpris::mimeTypesNameWhatThePlaylistTakes()
{
    const QStringList types = property(rootInterface, u"SupportedMimeTypes"_s).toStringList();
    // A few types are checked by name, each with its own message, because the comparison below
    // would also pass if the shared list itself had lost one of them.
    for (const QString& type :
         {u"audio/mpeg"_s, u"audio/x-ms-wma"_s, u"audio/x-wav"_s, u"audio/midi"_s,
          u"audio/x-mpegurl"_s, u"application/vnd.apple.mpegurl"_s})
        QVERIFY2(types.contains(type), qPrintable(type));
    // The property must be the list from supportedMimeTypes() in full and in the same order, not a
    // second list that could drift away from it.
    QCOMPARE(types, supportedMimeTypes());
}

// Values outside 0 to 1 are brought to the nearest end instead of being refused: -0.3 becomes 0
// and 1.7 becomes 1.
void TestMpris::volumeIsWritable_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("set");

    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("silence") << 0.0 << 0.0;
    QTest::newRow("below 0 is silence") << -0.3 << 0.0;
    QTest::newRow("above 1 is full") << 1.7 << 1.0;
}

void TestMpris::volumeIsWritable()
{
    QFETCH(double, asked);
    QFETCH(double, set);

    // Different from the result of every row, so each Set is a real change and has to be
    // announced.
    m_control.level = 0.8;
    PropertiesChangedRecorder recorder;
    listen(recorder);
    // Set takes the new value as a D-Bus variant, hence the QDBusVariant around the number; a bare
    // double would give the call another signature.
    const QDBusMessage reply =
        call(u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
             {playerInterface, u"Volume"_s, QVariant::fromValue(QDBusVariant(asked))});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    settle();
    // The control must receive the limited value, not the one asked for: for 1.7 it is "setVolume
    // 1".
    QCOMPARE(m_control.calls, QStringList{u"setVolume "_s + QString::number(set)});
    QCOMPARE(property(playerInterface, u"Volume"_s), QVariant(set));
    // One signal with the volume that was really set, so that a slider dragged beyond its end
    // learns where it stands.
    QCOMPARE(recorder.changes, (QList<QVariantMap>{{{u"Volume"_s, set}}}));
}

void TestMpris::rateIsWritableAndStays_data()
{
    QTest::addColumn<double>("asked");

    QTest::newRow("the rate it plays at") << 1.0;
    QTest::newRow("double") << 2.0;
    QTest::newRow("half") << 0.5;
    QTest::newRow("zero") << 0.0;
}

// It plays at one rate: a desktop may set that one, and any other is let be.
void TestMpris::rateIsWritableAndStays()
{
    QFETCH(double, asked);

    m_control.state = IMediaPlayer::Playing;
    PropertiesChangedRecorder recorder;
    listen(recorder);
    const QDBusMessage reply =
        call(u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
             {playerInterface, u"Rate"_s, QVariant::fromValue(QDBusVariant(asked))});
    // Also for 2.0 or 0.0 the Set is answered without an error; the rate simply stays at 1.0, with
    // no command to the control and nothing announced.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    settle();
    QCOMPARE(property(playerInterface, u"Rate"_s), QVariant(1.0));
    QVERIFY(m_control.calls.isEmpty());
    QVERIFY(recorder.changes.isEmpty());
}

// The interface is described by hand: it must name every property, method and signal the
// adaptor answers, as the adaptor types and offers them.
void TestMpris::introspectionDescribesWhatIsAnswered()
{
    const QDBusMessage reply = call(u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // If the reply carried no text the parser would stop on a premature end, which the hasError()
    // check after the loop reports.
    QXmlStreamReader xml(reply.arguments().value(0).toString());
    // The parser's place in the document: whether it is inside the player interface, and which
    // property an annotation met next would belong to.
    bool inPlayer = false;
    QString property;
    QMap<QString, QString> access;
    QMap<QString, QString> signalling;
    QStringList members;
    while (!xml.atEnd()) {
        xml.readNext();
        // Leaving the interface ends the collecting, so the members of the interfaces after it
        // aren't counted as the player's.
        if (xml.isEndElement() && xml.name() == u"interface"_s)
            inPlayer = false;
        if (!xml.isStartElement())
            continue;
        const QString name = xml.attributes().value(u"name"_s).toString();
        if (xml.name() == u"interface"_s)
            inPlayer = name == playerInterface;
        else if (!inPlayer)
            continue;
        else if (xml.name() == u"property"_s) {
            // Remembered because the annotation is an element of its own that comes after the
            // start of its property.
            property = name;
            access.insert(name, xml.attributes().value(u"access"_s).toString());
        } else if (xml.name() == u"method"_s || xml.name() == u"signal"_s) {
            // From here on an annotation belongs to a method or signal; without the reset it would
            // be booked to the property before it.
            property.clear();
            members << name;
        } else if (xml.name() == u"annotation"_s && !property.isEmpty() &&
                   name == u"org.freedesktop.DBus.Property.EmitsChangedSignal"_s)
            signalling.insert(property, xml.attributes().value(u"value"_s).toString());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    const QMetaObject& adaptor = MprisPlayerAdaptor::staticMetaObject;
    QStringList answered;
    // Starts at the offset to leave out what the adaptor inherits, such as objectName from
    // QObject, which isn't part of the interface.
    for (int k = adaptor.propertyOffset(); k < adaptor.propertyCount(); ++k) {
        const QMetaProperty p = adaptor.property(k);
        answered << QString::fromLatin1(p.name());
        // A property missing from the description has an empty access text and fails here already;
        // the comparison of the lists below finds the opposite case, one described but not
        // offered.
        QCOMPARE(access.value(QString::fromLatin1(p.name())),
                 p.isWritable() ? u"readwrite"_s : u"read"_s);
    }
    QStringList described = access.keys();
    // The keys of a QMap come sorted, while the meta-object lists properties in the order they
    // were declared.
    answered.sort();
    QCOMPARE(described, answered);
    QStringList methods;
    // The meta-object counts signals among the methods, which is why the parser put both kinds of
    // element into one list.
    for (int k = adaptor.methodOffset(); k < adaptor.methodCount(); ++k)
        methods << QString::fromLatin1(adaptor.method(k).name());
    methods.sort();
    members.sort();
    QCOMPARE(members, methods);
    QCOMPARE(access.value(u"Rate"_s), u"readwrite"_s);
    // Position alone is marked as not announced when it changes: it moves all the time during
    // playback, and jumps are told by Seeked.
    QCOMPARE(signalling, (QMap<QString, QString>{{u"Position"_s, u"false"_s}}));
}

// The arguments that differ by container. The picture is copied and not encoded anew, which is
// what lets the test compare the cover byte for byte.
void TestMpris::metadataHasNumberAndCover_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("encode");

    QTest::newRow("MP3, ID3v2") << u"covered.mp3"_s
                                << QStringList{u"-c:a"_s, u"libmp3lame"_s,     u"-c:v"_s,
                                               u"copy"_s, u"-id3v2_version"_s, u"3"_s};
    QTest::newRow("FLAC") << u"covered.flac"_s
                          << QStringList{u"-c:a"_s, u"flac"_s, u"-c:v"_s, u"copy"_s};
    QTest::newRow("M4A") << u"covered.m4a"_s
                         << QStringList{u"-c:a"_s, u"aac"_s, u"-c:v"_s, u"copy"_s};
}

// The tagged number and the embedded cover, as a file of its own while the track is current.
void TestMpris::metadataHasNumberAndCover()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, encode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString cover = dir.filePath(u"cover.png"_s);
    QVERIFY(picture.save(cover));
    QFile coverFile(cover);
    QVERIFY(coverFile.open(QIODevice::ReadOnly));
    // The PNG as written to disk, the reference for the file the service hands out later.
    const QByteArray coverBytes = coverFile.readAll();
    const QString path = dir.filePath(fileName);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Input 0 is a tone of one second and input 1 the picture. One stream is mapped from each, the
    // picture is marked as an attached one so that it counts as a cover and not as video, and the
    // track number is set to 7.
    ffmpeg.start(u"ffmpeg"_s,
                 QStringList{u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                             u"sine=frequency=440:duration=1"_s, u"-i"_s, cover, u"-map"_s,
                             u"0:a"_s, u"-map"_s, u"1:v"_s, u"-disposition:v"_s, u"attached_pic"_s,
                             u"-metadata"_s, u"track=7"_s} +
                     encode + QStringList{path});
    // Also fails when ffmpeg isn't installed, as a process that didn't start can't be waited for.
    QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    // The same tone without a number or a picture, for the track that follows.
    const QString plain = dir.filePath(u"plain.flac"_s);
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                               u"sine=frequency=440:duration=1"_s, plain});
    QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);

    // The covers go to a directory inside the temporary one, which was declared earlier and so is
    // still there when this object is destroyed.
    TrackArt art(dir.filePath(u"art"_s));
    m_service->setTrackArt(&art);
    m_control.state = IMediaPlayer::Playing;
    m_control.track = {u"A"_s, u"B"_s, {}, path, QUrl::fromLocalFile(path), 0, 1000000};
    PropertiesChangedRecorder recorder;
    listen(recorder);
    const QVariantMap metadata = property(playerInterface, u"Metadata"_s).toMap();
    const QVariant number = metadata.value(u"xesam:trackNumber"_s);
    // The type is checked before the value, since toInt() would also accept a number sent as text.
    QCOMPARE(number.metaType(), QMetaType::fromType<int>());
    QCOMPARE(number.toInt(), 7);
    const QVariant artUrl = metadata.value(u"mpris:artUrl"_s);
    // On the bus the address is a string, so it is checked for being one before a QUrl is made of
    // it.
    QCOMPARE(artUrl.metaType(), QMetaType::fromType<QString>());
    const QUrl url(artUrl.toString());
    QVERIFY2(url.isLocalFile() && url.toLocalFile().startsWith(dir.filePath(u"art/"_s)),
             qPrintable(artUrl.toString()));
    QFile written(url.toLocalFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), coverBytes);

    // Another track, without a number or a cover: the file goes with the one it belonged to.
    m_control.track = {u"C"_s, u"D"_s, {}, plain, QUrl::fromLocalFile(plain), 1, 1000000};
    m_service->changed();
    sync();
    // listen() has already dealt with the first track, so the switch is the one change recorded.
    QCOMPARE(recorder.changes.size(), 1);
    // Metadata is sent as a whole and not as a difference, so a key that no longer applies has to
    // be absent from the new map.
    const QVariantMap next = recorder.changes[0].value(u"Metadata"_s).toMap();
    QVERIFY(!next.contains(u"xesam:trackNumber"_s));
    QVERIFY(!next.contains(u"mpris:artUrl"_s));
    QVERIFY(!QFile::exists(url.toLocalFile()));

    // Back to it, then stopped: none is current, and the file is gone again.
    m_control.track.path = path;
    // Only the path was put back; URL, title and index are still those of the other track. The
    // cover therefore has to be found through the path.
    m_service->changed();
    // Checked straight after changed(), without a round trip: the file is written and removed
    // within that call, not later.
    QVERIFY(QFile::exists(url.toLocalFile()));
    m_control.track = {};
    m_control.state = IMediaPlayer::Stopped;
    m_service->changed();
    QVERIFY(!QFile::exists(url.toLocalFile()));
    // The service was given a pointer to the TrackArt, which ends with this function, while
    // cleanup() would reset the service only afterwards.
    m_service.reset();
}

// An entry inserted before the one playing moves it down, but not its id; each entry that is
// played keeps an id of its own.
void TestMpris::trackIdStaysWithItsEntry()
{
    QStringListModel entries({u"a"_s, u"b"_s, u"c"_s});
    // Gives the service the model, so that it can learn of rows that move; the index in the track
    // alone can't tell a moved entry from another one.
    m_service->followEntries(entries);
    m_control.state = IMediaPlayer::Playing;
    m_control.canSeek = true;
    m_control.count = 3;
    m_control.index = 1;
    m_control.track = {u"A"_s, u"B"_s, {}, u"/m/b.mp3"_s, QUrl(u"file:///m/b.mp3"_s), 1, 60000000};
    // Asks over the bus each time, so it sees the id a client would see at that moment.
    const auto trackId = [this] {
        return property(playerInterface, u"Metadata"_s)
            .toMap()
            .value(u"mpris:trackid"_s)
            .value<QDBusObjectPath>()
            .path();
    };
    const QString b = trackId();
    // Before anything has moved, the id carries the row number of the entry.
    QCOMPARE(b, u"/org/vandrel/track/1"_s);
    PropertiesChangedRecorder recorder;
    listen(recorder);

    // The new row at 0 moves b from row 1 to row 2. The fake doesn't know the model, so its index
    // and count are set to match by hand.
    QVERIFY(entries.insertRows(0, 1));
    m_control.track.index = m_control.index = 2;
    m_control.count = 4;
    m_service->changed();
    sync();
    QCOMPARE(trackId(), b);
    // Nothing the desktop sees of the track has changed.
    for (const QVariantMap& change : std::as_const(recorder.changes))
        QVERIFY(!change.contains(u"Metadata"_s));
    // The id read before the insertion must still be good for a command, although the entry now
    // sits in row 2; taken as a row number it would be refused as another track's.
    QCOMPARE(
        call(playerInterface, u"SetPosition"_s,
             {QVariant::fromValue(QDBusObjectPath(b)), QVariant::fromValue(qlonglong(5000000))})
            .type(),
        QDBusMessage::ReplyMessage);
    settle();
    QCOMPARE(m_control.calls, QStringList{u"setPosition 5000000"_s});

    QStringList ids{b};
    // Row 3 is c, row 1 is the old a, and row 0 is the new entry. Row 1 is the telling one: its
    // number is already in use in the id of b, so it has to get a different one.
    for (const int row : {3, 1, 0}) {
        m_control.track.index = row;
        ids << trackId();
    }
    // Going back to b must give the old id again, not a fresh one.
    m_control.track.index = 2;
    QCOMPARE(trackId(), b);
    // A set drops duplicates, so equal sizes mean that the four ids all differ.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
}

// Connects by itself instead of through listen(), because the first changed() is part of what is
// checked here.
void TestMpris::changedAnnouncesOnlyDifferences()
{
    PropertiesChangedRecorder recorder;
    QVERIFY(m_bus.client().connect(serviceName, objectPath, u"org.freedesktop.DBus.Properties"_s,
                                   u"PropertiesChanged"_s, &recorder,
                                   SLOT(record(QString, QVariantMap, QStringList))));
    sync();

    m_control.state = IMediaPlayer::Playing;
    // Only the track is set. The fake's index and count stay at -1 and 0, so CanGoNext,
    // CanGoPrevious and CanPlay keep their values and must be missing from the first signal.
    m_control.track = {u"Artist"_s, u"Title"_s, {}, u"/m/Artist - Title.mp3"_s, {}, 2, 0};
    m_service->changed();
    sync();
    QCOMPARE(recorder.interfaces, QStringList{playerInterface});
    const QVariantMap first = recorder.changes.value(0);
    QCOMPARE(first.keys(), (QStringList{u"CanPause"_s, u"Metadata"_s, u"PlaybackStatus"_s}));
    QCOMPARE(first.value(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    const QVariantMap metadata = first.value(u"Metadata"_s).toMap();
    QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"Title"_s);
    QCOMPARE(metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
             u"/org/vandrel/track/2"_s);

    // Nothing new: nothing said.
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 1);

    m_control.state = IMediaPlayer::Paused;
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 2);
    // CanPause was announced with the start of playback and still holds while paused, so it isn't
    // repeated.
    QCOMPARE(recorder.changes.value(1).keys(), QStringList{u"PlaybackStatus"_s});
    QCOMPARE(recorder.changes.value(1).value(u"PlaybackStatus"_s).toString(), u"Paused"_s);

    // The length becomes known: the track's metadata is told again.
    m_control.track.length = 3000000;
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 3);
    QCOMPARE(recorder.changes.value(2).value(u"Metadata"_s).toMap().value(u"mpris:length"_s),
             QVariant::fromValue(qlonglong(3000000)));

    m_control.state = IMediaPlayer::Stopped;
    m_control.track = {};
    m_service->changed();
    sync();
    QCOMPARE(recorder.changes.size(), 4);
    QCOMPARE(recorder.changes.value(3).value(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    QCOMPARE(recorder.changes.value(3).value(u"Metadata"_s).toMap(), QVariantMap{});
    // With no track and nothing playing there is nothing to pause, so CanPause goes back to false
    // in the same signal as the status.
    QCOMPARE(recorder.changes.value(3).value(u"CanPause"_s), QVariant(false));
}

void TestMpris::raiseAndQuitOnlyWithHandlers()
{
    // Without a handler the service must not offer the action, but a client that calls Raise all
    // the same still gets a normal reply.
    QCOMPARE(property(rootInterface, u"CanRaise"_s), QVariant(false));
    QCOMPARE(property(rootInterface, u"CanQuit"_s), QVariant(false));
    QCOMPARE(call(rootInterface, u"Raise"_s).type(), QDBusMessage::ReplyMessage);
    // That Raise is done, and found no handler, before the handlers come.
    settle();

    QStringList asked;
    m_service->setRaiseHandler([&] { asked << u"raise"_s; });
    m_service->setQuitHandler([&] { asked << u"quit"_s; });
    // Read again over the bus: setting a handler after registration has to be enough to turn the
    // property on.
    QCOMPARE(property(rootInterface, u"CanRaise"_s), QVariant(true));
    QCOMPARE(property(rootInterface, u"CanQuit"_s), QVariant(true));
    call(rootInterface, u"Raise"_s);
    call(rootInterface, u"Quit"_s);
    settle();
    // Each handler ran once and in the order of the calls; the Raise sent before there were
    // handlers must not show up here.
    QCOMPARE(asked, (QStringList{u"raise"_s, u"quit"_s}));
    // Quit is the handler's business: the service doesn't stop playback on its own.
    QVERIFY(m_control.calls.isEmpty());
}

void TestMpris::secondPlayerTakesInstanceName()
{
    const QString connectionName = u"mpris-test-second"_s;
    {
        // A connection with a name of its own makes this a second client to the bus, so the plain
        // name is really taken. The inner block ends the service and the connection object before
        // the connection is closed by name.
        QDBusConnection second = QDBusConnection::connectToBus(m_bus.address(), connectionName);
        FakeControl control;
        MprisService service(control);
        QVERIFY(service.registerOn(second));
        // The process id makes the name unique among running players: process 4321 would get the
        // suffix .instance4321.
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
        // Nothing listens at this path, so the connection object exists but isn't connected.
        // Registration has to return false and leave the service name empty.
        QDBusConnection none =
            QDBusConnection::connectToBus(u"unix:path=/nonexistent/vandrel-bus"_s, connectionName);
        FakeControl control;
        MprisService service(control);
        QVERIFY(!service.registerOn(none));
        QVERIFY(service.serviceName().isEmpty());
        control.state = IMediaPlayer::Playing;
        // Must be harmless without a bus: the player reports its changes whether or not anyone can
        // hear them.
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
    // qgetenv gives an empty value both for an unset variable and for an empty one; this flag lets
    // the end of the test restore the right one.
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Both ways to a session bus are closed: the address itself, and the runtime directory, where
    // a bus socket is looked for when there is no address. The empty temporary directory has none.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    FakeControl control;
    MprisService service(control);
    // Kept in a variable and checked after the environment is restored: a failing QVERIFY returns
    // at once and would leave the process without its bus address.
    const bool registered = service.registerOnSessionBus();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", runtime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY(!registered);
}

// Runs with a QCoreApplication, whose event loop the D-Bus traffic needs; no display is required.
// The include after it brings in the moc code for the Q_OBJECT classes defined in this source.
QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
