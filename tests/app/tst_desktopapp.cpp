// The whole player on the desktop: MPRIS calls from another connection, files handed to it,
// the master volume, all through the real GStreamer pipeline into fake or file sinks.
#include "FakeNotificationServer.h"
#include "ModalWindows.h"
#include "PrivateBus.h"
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "desktop/MprisService.h"
#include "platform/MediaPlayer.h"
#include "platform/SpeechCharacter.h"
#include "ui/frmSetup.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.mpris.MediaPlayer2.vandrel"_s;
const QString path = u"/org/mpris/MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

QString fileUrl(const QString& file)
{
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

} // namespace

class SignalLog : public QObject
{
    Q_OBJECT

public:
    SignalLog() { clock.start(); }

    // Milliseconds since the log began at which PlaybackStatus first became status; -1 if never.
    qint64 statusAt(const QString& status) const
    {
        for (qsizetype k = 0; k < changes.size(); ++k) {
            if (changes[k].value(u"PlaybackStatus"_s).toString() == status)
                return times[k];
        }
        return -1;
    }

public Q_SLOTS:
    void record(const QString&, const QVariantMap& changed, const QStringList&)
    {
        changes << PrivateBus::plain(changed).toMap();
        times << clock.elapsed();
    }
    void recordSeeked(qlonglong position) { seeks << position; }

public:
    QElapsedTimer clock;
    QList<QVariantMap> changes;
    QList<qint64> times;
    QList<qlonglong> seeks;
};

class TestDesktopApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void callsAnswerWhileFileMessageIsUp();
    void failuresOverTheBusJoinOneMessage();
    void seekAndPositionOnRealTrack();
    void trackEndingOnItsOwnIsToldAtOnce();
    void showPlaysOnFromTrackToTrack();
    void openAppendsAndPlays();
    void masterVolumeScalesMusicAfterTheDuckAndTheVoice();
    void trackIdStaysWhileEntriesMoveBeforeIt();
    void trackStartsNotifiedWhenSwitchedOn_data();
    void trackStartsNotifiedWhenSwitchedOn();

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments = {})
    {
        return m_bus.call(service, path, playerInterface, method, arguments);
    }
    QVariant property(const QString& name)
    {
        const QDBusMessage reply =
            m_bus.call(service, path, propertiesInterface, u"Get"_s, {playerInterface, name});
        return reply.arguments().isEmpty() ? QVariant()
                                           : PrivateBus::plain(reply.arguments().constFirst());
    }
    void listen(SignalLog& log)
    {
        QVERIFY(m_bus.client().connect(service, path, propertiesInterface, u"PropertiesChanged"_s,
                                       &log, SLOT(record(QString, QVariantMap, QStringList))));
        QVERIFY(m_bus.client().connect(service, path, playerInterface, u"Seeked"_s, &log,
                                       SLOT(recordSeeked(qlonglong))));
        m_bus.sync();
    }
    void append(const QList<PlaylistEntry>& entries)
    {
        QVERIFY(m_app->setupWindow());
        QCOMPARE(m_app->playlist().appendEntries(entries), entries.size());
    }

    PrivateBus m_bus;
    QTemporaryDir m_dir;
    std::unique_ptr<VandrelApp> m_app;
};

void TestDesktopApp::initTestCase()
{
    const QString error = m_bus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(m_dir.isValid());
}

void TestDesktopApp::init()
{
    m_app = std::make_unique<VandrelApp>(u"fakesink sync=true"_s);
    m_app->start();
    QVERIFY(m_app->mpris());
    QCOMPARE(m_app->mpris()->serviceName(), service);
}

void TestDesktopApp::cleanup()
{
    m_app.reset();
    QVERIFY(noModalPollLeft(this));
}

// The file-error message is modal and waits for the user; the bus never does.
void TestDesktopApp::callsAnswerWhileFileMessageIsUp()
{
    const QString good = TestMedia::tone(m_dir.path(), u"good.wav"_s, 4.0);
    QVERIFY(!good.isEmpty());
    append({{u"missing"_s, m_dir.filePath(u"missing.mp3"_s)}, {u"good"_s, good}});

    QElapsedTimer clock;
    clock.start();
    qint64 playReply = -1;
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.client().asyncCall(QDBusMessage::createMethodCall(
                                        service, path, playerInterface, u"Play"_s)),
                                    this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [&] {
        playReply = clock.elapsed();
        watcher->deleteLater();
    });

    QStringList slow;
    int boxes = 0;
    onNextModal(this, [&](QWidget* modal) {
        ++boxes;
        QCOMPARE(modal->windowTitle(), u"File not found"_s);
        const auto timed = [&](const QString& what, const QString& interface, const QString& method,
                               const QVariantList& arguments) {
            QElapsedTimer took;
            took.start();
            const QDBusMessage reply =
                m_bus.call(service, path, interface, method, arguments, 2000);
            if (reply.type() != QDBusMessage::ReplyMessage || took.elapsed() >= 100)
                slow << what + u": "_s + QString::number(took.elapsed()) + u" ms "_s +
                            reply.errorName();
        };
        const QVariantList none;
        timed(u"Get PlaybackStatus"_s, propertiesInterface, u"Get"_s,
              {playerInterface, u"PlaybackStatus"_s});
        timed(u"Get Metadata"_s, propertiesInterface, u"Get"_s, {playerInterface, u"Metadata"_s});
        timed(u"Get Position"_s, propertiesInterface, u"Get"_s, {playerInterface, u"Position"_s});
        timed(u"Set Volume"_s, propertiesInterface, u"Set"_s,
              {playerInterface, u"Volume"_s, QVariant::fromValue(QDBusVariant(0.5))});
        timed(u"Seek"_s, playerInterface, u"Seek"_s, {QVariant::fromValue(qlonglong(1000000))});
        timed(u"Pause"_s, playerInterface, u"Pause"_s, none);
        timed(u"Raise"_s, u"org.mpris.MediaPlayer2"_s, u"Raise"_s, none);
        timed(u"Next"_s, playerInterface, u"Next"_s, none);
        timed(u"Get Metadata after Next"_s, propertiesInterface, u"Get"_s,
              {playerInterface, u"Metadata"_s});
        modal->close();
    });
    QTRY_VERIFY_WITH_TIMEOUT(boxes == 1 && playReply >= 0, 10000);
    QVERIFY2(playReply < 100, qPrintable(QString::number(playReply)));
    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(u", "_s)));
    // Next, asked while the message was up, went on to the good entry.
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 5000);
    QCOMPARE(property(u"Metadata"_s).toMap().value(u"xesam:url"_s).toString(), fileUrl(good));
    QCOMPARE(m_app->volume(), 0.5);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// A media key's Next over a playlist of bad files while the message is up: the files join the
// one message, with their reasons, and once it is dismissed the show goes on.
void TestDesktopApp::failuresOverTheBusJoinOneMessage()
{
    const QString dir = m_dir.path();
    const QList<FileErrorBox::Failed> bad{
        {TestMedia::zeroByteFile(dir, u"empty.mp3"_s), FileFailure::Reason::Empty},
        {TestMedia::textFile(dir, u"garbage.mp3"_s, QByteArray(3000, '\x5A')),
         FileFailure::Reason::NoAudio},
        {m_dir.filePath(u"gone.mp3"_s), FileFailure::Reason::Missing},
        {TestMedia::namedPipe(dir, u"pipe.mp3"_s), FileFailure::Reason::NotRegular},
        {dir, FileFailure::Reason::NotRegular}};
    const QString good = TestMedia::tone(dir, u"after.wav"_s, 4.0);
    QVERIFY(!good.isEmpty());
    QList<PlaylistEntry> entries;
    for (const FileErrorBox::Failed& f : bad) {
        QVERIFY(!f.path.isEmpty());
        entries << PlaylistEntry{u"bad"_s, f.path};
    }
    append(entries << PlaylistEntry{u"good"_s, good});

    // Driven from the message's own event loop, where the sequences wait: one Next each time
    // the message names one more file.
    int nexts = 0;
    int shown = -1;
    QString text;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const auto named = std::count_if(bad.cbegin(), bad.cend(), [box](const auto& f) {
            return box->text().contains(u'"' + f.path + u'"');
        });
        if (named < bad.size()) {
            if (nexts < named) {
                ++nexts;
                m_bus.client().asyncCall(
                    QDBusMessage::createMethodCall(service, path, playerInterface, u"Next"_s));
            }
            return;
        }
        poll.stop();
        shown = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                ++shown;
        text = box->text();
        box->close();
    });
    poll.start();
    QCOMPARE(call(u"Play"_s).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(shown >= 0, 15000);
    QCOMPARE(nexts, 4);
    QCOMPARE(shown, 1);
    QCOMPARE(text, FileErrorBox::text(bad));
    // A show reads Playing from one entry to the next: the good track is known by its index.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->state().i(), bad.size(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->mp1().PlayState(), IMediaPlayer::Playing, 5000);
    QCOMPARE(property(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestDesktopApp::seekAndPositionOnRealTrack()
{
    const QString track =
        TestMedia::tone(m_dir.path(), u"seek.mp3"_s, 8.0, u"Artist"_s, u"Title"_s);
    QVERIFY(!track.isEmpty());
    append({{u"seek"_s, track}});
    SignalLog log;
    listen(log);

    QCOMPARE(property(u"CanSeek"_s), QVariant(false));
    QCOMPARE(call(u"Play"_s).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 5000);
    QCOMPARE(property(u"CanSeek"_s), QVariant(true));
    const QVariantMap metadata = property(u"Metadata"_s).toMap();
    QCOMPARE(metadata.value(u"xesam:url"_s).toString(), fileUrl(track));
    QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"Title"_s);
    const qlonglong length = metadata.value(u"mpris:length"_s).toLongLong();
    QVERIFY2(std::abs(length - 8000000) < 100000, qPrintable(QString::number(length)));
    const QString trackId = metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path();
    QCOMPARE(trackId, u"/org/vandrel/track/0"_s);

    // The volume set while the voice speaks leaves the music ducked beneath it.
    QVERIFY(m_app->speech().Status() != 0);
    QDBusMessage set =
        m_bus.call(service, path, propertiesInterface, u"Set"_s,
                   {playerInterface, u"Volume"_s, QVariant::fromValue(QDBusVariant(0.4))});
    QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_app->mp1().Volume(), -1300L);
    QCOMPARE(property(u"Volume"_s), QVariant(0.4));

    const auto seeked = [&](qlonglong expected, const char* what) {
        QTRY_VERIFY2_WITH_TIMEOUT(!log.seeks.isEmpty(), what, 5000);
        const qlonglong got = log.seeks.takeFirst();
        QVERIFY2(std::abs(got - expected) < 300000,
                 qPrintable(QString::fromLatin1(what) + u": "_s + QString::number(got)));
        const qlonglong position = property(u"Position"_s).toLongLong();
        QVERIFY2(
            position >= got - 50000 && position < got + 600000,
            qPrintable(QString::fromLatin1(what) + u" position "_s + QString::number(position)));
    };

    const qlonglong before = property(u"Position"_s).toLongLong();
    QVERIFY2(before > 0 && before < 2000000, qPrintable(QString::number(before)));
    call(u"Seek"_s, {QVariant::fromValue(qlonglong(3000000))});
    seeked(before + 3000000, "Seek +3 s");

    call(u"SetPosition"_s,
         {QVariant::fromValue(QDBusObjectPath(trackId)), QVariant::fromValue(qlonglong(1000000))});
    seeked(1000000, "SetPosition 1 s");

    // The position bar is the user's own seek.
    m_app->window().positionBar->setValue(6000);
    seeked(6000000, "position bar 6 s");

    call(u"Seek"_s, {QVariant::fromValue(qlonglong(-60000000))});
    seeked(0, "Seek back past the start");

    call(u"SetPosition"_s, {QVariant::fromValue(QDBusObjectPath(u"/org/vandrel/track/3"_s)),
                            QVariant::fromValue(qlonglong(5000000))});
    m_bus.sync();
    m_bus.sync();
    QVERIFY(log.seeks.isEmpty());
    QVERIFY(property(u"Position"_s).toLongLong() < 1500000);
}

void TestDesktopApp::trackEndingOnItsOwnIsToldAtOnce()
{
    const QString track = TestMedia::tone(m_dir.path(), u"short.wav"_s, 1.5);
    QVERIFY(!track.isEmpty());
    // A long name, spoken for longer than the track lasts: the sequence goes on only after it.
    append({{u"A display name long enough to scroll for a while"_s, track}});
    SignalLog log;
    listen(log);

    call(u"Play"_s);
    QTRY_VERIFY_WITH_TIMEOUT(log.statusAt(u"Playing"_s) >= 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(log.statusAt(u"Stopped"_s) >= 0, 8000);
    const qint64 played = log.statusAt(u"Stopped"_s) - log.statusAt(u"Playing"_s);
    // The last entry has ended: Stopped then, not when the voice is done.
    QVERIFY2(played > 1200 && played < 5000, qPrintable(QString::number(played)));
    QCOMPARE(property(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    QCOMPARE(property(u"CanSeek"_s), QVariant(false));
}

// Three tracks with a jingle between them: the desktop hears of each track, and of one start and
// one end of the show.
void TestDesktopApp::showPlaysOnFromTrackToTrack()
{
    QList<PlaylistEntry> tracks;
    for (int n = 0; n < 3; ++n) {
        const QString track = TestMedia::tone(m_dir.path(), u"show%1.wav"_s.arg(n), 1.0);
        QVERIFY(!track.isEmpty());
        tracks << PlaylistEntry{u"show %1"_s.arg(n), track, true};
    }
    const QString jingle = TestMedia::tone(m_dir.path(), u"jingle.wav"_s, 0.5, {}, {}, 880);
    QVERIFY(!jingle.isEmpty());
    append(tracks);
    m_app->jingles().replaceEntries({{u"jingle"_s, jingle}});
    SignalLog log;
    listen(log);

    call(u"Play"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->state().i() == 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->sequencer().liveSequences(), 0, 5000);
    m_bus.sync();
    QStringList statuses;
    QStringList tracksTold;
    for (const QVariantMap& change : std::as_const(log.changes)) {
        for (auto it = change.cbegin(); it != change.cend(); ++it) {
            if (it.key() == u"PlaybackStatus"_s)
                statuses << it.value().toString();
            else if (it.key() == u"Metadata"_s)
                tracksTold << it.value().toMap().value(u"xesam:url"_s).toString();
            else
                QVERIFY2(it.key().startsWith(u"Can"_s), qPrintable(it.key()));
        }
    }
    QCOMPARE(statuses, (QStringList{u"Playing"_s, u"Stopped"_s}));
    tracksTold.removeAll(QString());
    tracksTold.removeDuplicates();
    QCOMPARE(tracksTold, (QStringList{fileUrl(tracks[0].path), fileUrl(tracks[1].path),
                                      fileUrl(tracks[2].path)}));
}

void TestDesktopApp::openAppendsAndPlays()
{
    const QString first = TestMedia::tone(m_dir.path(), u"first.wav"_s, 6.0);
    const QString second = TestMedia::tone(m_dir.path(), u"second.wav"_s, 6.0);
    const QString list =
        TestMedia::textFile(m_dir.path(), u"open.m3u"_s, "#EXTM3U\r\nsecond.wav\r\nfirst.wav\r\n");
    QVERIFY(!first.isEmpty() && !second.isEmpty() && !list.isEmpty());
    const PlaylistModel& playlist = m_app->playlist();

    const QString missing = m_dir.filePath(u"not there.mp3"_s);
    m_app->open({missing, first, list}, IPlaybackControl::OpenMode::PlayUnlessPlaying);
    QCOMPARE(playlist.paths(), (QStringList{first, second, first}));
    // One message for what was left out, beside the player; the rest plays.
    const QList<QMessageBox*> boxes = m_app->window().findChildren<QMessageBox*>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0]->isVisible());
    QVERIFY(!boxes[0]->isModal());
    QVERIFY2(boxes[0]->text().contains(missing), qPrintable(boxes[0]->text()));
    QCOMPARE(m_app->state().i(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->playState(), int(IMediaPlayer::Playing), 5000);

    // While a track plays, the command line only appends.
    m_app->open({second}, IPlaybackControl::OpenMode::PlayUnlessPlaying);
    QCOMPARE(playlist.count(), 4);
    QCOMPARE(m_app->state().i(), 0);
    QCOMPARE(m_app->currentTrack().url, QUrl::fromLocalFile(first));

    // The desktop's OpenUri plays what it opened.
    QCOMPARE(call(u"OpenUri"_s, {fileUrl(second)}).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->state().i(), 4, 5000);
    QCOMPARE(playlist.count(), 5);
    QCOMPARE(m_app->currentTrack().url, QUrl::fromLocalFile(second));
    QCOMPARE(call(u"OpenUri"_s, {u"ftp://host.test/a.mp3"_s}).errorName(),
             u"org.freedesktop.DBus.Error.InvalidArgs"_s);

    // Stopped: no track is current, though i has stepped back onto the one before.
    QCOMPARE(call(u"Stop"_s).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Stopped"_s, 5000);
    QCOMPARE(m_app->state().i(), 3);
    QCOMPARE(property(u"Metadata"_s).toMap(), QVariantMap{});
}

void TestDesktopApp::trackIdStaysWhileEntriesMoveBeforeIt()
{
    QList<PlaylistEntry> tracks;
    for (int n = 0; n < 3; ++n) {
        const QString track = TestMedia::tone(m_dir.path(), u"kept%1.wav"_s.arg(n), 6.0);
        QVERIFY(!track.isEmpty());
        tracks << PlaylistEntry{u"kept %1"_s.arg(n), track};
    }
    append(tracks);
    QCOMPARE(call(u"Play"_s).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 5000);
    const QVariantMap before = property(u"Metadata"_s).toMap();
    QCOMPARE(before.value(u"xesam:url"_s).toString(), fileUrl(tracks[0].path));

    // The last entry moved before the one playing: the show follows it, and so does its id.
    QVERIFY(m_app->playlist().move(2, 0));
    QCOMPARE(m_app->state().i(), 1);
    const QVariantMap after = property(u"Metadata"_s).toMap();
    QCOMPARE(after.value(u"xesam:url"_s), before.value(u"xesam:url"_s));
    QCOMPARE(after.value(u"mpris:trackid"_s).value<QDBusObjectPath>(),
             before.value(u"mpris:trackid"_s).value<QDBusObjectPath>());
}

void TestDesktopApp::trackStartsNotifiedWhenSwitchedOn_data()
{
    QTest::addColumn<bool>("on");

    QTest::newRow("off, as by default") << false;
    QTest::newRow("on") << true;
}

void TestDesktopApp::trackStartsNotifiedWhenSwitchedOn()
{
    QFETCH(bool, on);

    FakeNotificationServer server;
    QVERIFY(server.serve(m_bus.client()));
    QList<PlaylistEntry> tracks;
    for (int n = 0; n < 2; ++n) {
        const QString track = TestMedia::tone(m_dir.path(), u"told%1.mp3"_s.arg(n), 1.0,
                                              u"Artist %1"_s.arg(n), u"Title %1"_s.arg(n));
        QVERIFY(!track.isEmpty());
        tracks << PlaylistEntry{u"told %1"_s.arg(n), track, true};
    }
    append(tracks);
    QCOMPARE(m_app->settings().values().notify, false);
    m_app->settings().set(&SettingsValues::notify, on);

    call(u"Play"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->state().i() == 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->sequencer().liveSequences(), 0, 5000);
    m_bus.sync();
    if (!on) {
        QCOMPARE(server.shown.size(), 0);
        return;
    }
    QCOMPARE(server.shown.size(), 2);
    for (int n = 0; n < 2; ++n) {
        QCOMPARE(server.shown[n].summary, u"Title %1"_s.arg(n));
        QCOMPARE(server.shown[n].body, u"Artist %1"_s.arg(n));
    }
    // The second track's takes the first one's place.
    QCOMPARE(server.shown[0].replaces, 0u);
    QCOMPARE(server.shown[1].replaces, 41u);
}

// Sound written as fast as it is made: each run is one file, measured afterwards.
void TestDesktopApp::masterVolumeScalesMusicAfterTheDuckAndTheVoice()
{
    m_app.reset();
    const QString track = TestMedia::tone(m_dir.path(), u"level.wav"_s, 1.0);
    QVERIFY(!track.isEmpty());
    const auto music = [&](double master, const QString& name) -> double {
        const QString out = m_dir.filePath(name);
        MediaPlayer player(u"wavenc ! filesink location=\""_s + out + u'"');
        player.setOutputVolume(master);
        if (!player.setFileName(track))
            return 0;
        player.setVolume(-1300);
        QSignalSpy ended(&player, &MediaPlayer::ended);
        player.Play();
        if (!ended.wait(10000))
            return 0;
        player.Stop();
        const auto wav = TestMedia::readWav(out);
        return wav ? TestMedia::rmsDbfs(*wav, 0.1, 0.9) : 0;
    };
    const double ducked = music(1.0, u"ducked.wav"_s);
    const double both = music(0.5, u"ducked-half.wav"_s);
    QVERIFY2(ducked < -10 && ducked > -40, qPrintable(QString::number(ducked)));
    // Half the amplitude: 6 dB on top of the 13 dB duck.
    QVERIFY2(std::abs(both - ducked + 6.02) < 0.3, qPrintable(QString::number(both - ducked)));

    const auto voice = [&](double master, const QString& name) -> double {
        const QString out = m_dir.filePath(name);
        SpeechCharacter spk(u"wavenc ! filesink location=\""_s + out + u'"');
        if (!spk.Load(u"de"_s))
            return 0;
        spk.setOutputVolume(master);
        spk.Speak(u"Und jetzt kommt die Probe"_s);
        if (!QTest::qWaitFor([&] { return spk.Status() == 0; }, 15000))
            return 0;
        const auto wav = TestMedia::readWav(out);
        return wav ? TestMedia::rmsDbfs(*wav, 0, -1) : 0;
    };
    const double full = voice(1.0, u"voice.wav"_s);
    const double half = voice(0.5, u"voice-half.wav"_s);
    QVERIFY2(full < -3 && full > -40, qPrintable(QString::number(full)));
    QVERIFY2(std::abs(half - full + 6.02) < 0.3, qPrintable(QString::number(half - full)));
}

QTEST_MAIN(TestDesktopApp)
#include "tst_desktopapp.moc"
