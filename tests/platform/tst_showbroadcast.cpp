/*
 * Runs ShowBroadcast against servers that are absent, silent, working, killed or refusing, and
 * checks its state, its status text and the sound a listener gets. Where sound is needed, a Tone
 * thread feeds the broadcast's tap while the test's own thread starts, stops and watches it.
 * Waiting is done with the event loop running. Tests on a FakeClock move the retry timer by hand,
 * those on a QtClock sit the waits out in real time. Tests that need Icecast start a private
 * server, and skip where it is not installed.
 */
#include "platform/GstSupport.h"
#include "platform/QtClock.h"
#include "platform/ShowBroadcast.h"

#include "FakeClock.h"
#include "PrivateIcecast.h"
#include "TestMedia.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

using namespace Qt::StringLiterals;

// Lets Format be a column of the goesOnAir() table.
Q_DECLARE_METATYPE(ShowBroadcast::Format)

namespace {

// How long shout2send waits for a server: a call that took as long waited for it.
constexpr qint64 ServerTimeoutMs = 4000;

// stop() ends the broadcast without waiting for the server, whatever the server does.
bool stopsWithoutTheServer(ShowBroadcast& broadcast)
{
    QElapsedTimer stopping;
    stopping.start();
    broadcast.stop();
    const qint64 stopped = stopping.elapsed();
    // Logged before the verdict, so that a stop that is slow but within the limit shows in the
    // output too.
    qInfo("stop() took %lld ms", stopped);
    return stopped < ServerTimeoutMs;
}

// The Ä is two bytes in UTF-8 and one in Latin-1, so a title sent in the wrong encoding would not
// compare equal.
const QString Artist = u"Die Ärzte"_s;
const QString Title = u"Schrei nach Liebe"_s;
const QString Expected = u"Die Ärzte - Schrei nach Liebe"_s;

// A 440 Hz tone at half of full scale pushed into a tap at the pace it plays, from a thread of
// its own as an output's streaming thread would.
class Tone
{
public:
    explicit Tone(OutputTap tap) : m_tap(std::move(tap)), m_thread([this] { run(); }) {}
    // run() looks at the flag between rounds; once join() returns, the tap is not called again.
    ~Tone()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // Reckons from the steady clock how many frames should have played by now and pushes chunks of
    // 10 ms until it has caught up, so an overlong sleep delays the tone but does not slow it. At
    // 25 ms, 1200 frames are due: two chunks of 480 go out and the other 240 wait for a later
    // round.
    void run()
    {
        constexpr int Rate = 48000;
        constexpr int Chunk = Rate / 100;
        GstCaps* caps = gst_caps_from_string(
            "audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=2");
        const auto begin = std::chrono::steady_clock::now();
        qint64 pushed = 0;
        while (!m_stop) {
            const auto due =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() *
                Rate;
            while (pushed + Chunk <= due) {
                // 480 frames of two 4-byte samples: 3840 bytes.
                GstBuffer* buffer =
                    gst_buffer_new_allocate(nullptr, Chunk * 2 * sizeof(float), nullptr);
                GstMapInfo map;
                gst_buffer_map(buffer, &map, GST_MAP_WRITE);
                auto* samples = reinterpret_cast<float*>(map.data);
                // The phase follows the count of all frames pushed, not the place in the chunk. A
                // chunk holds 4.4 periods of 440 Hz, so starting each one at phase zero would
                // break the wave 100 times a second.
                for (int i = 0; i < Chunk; ++i)
                    samples[2 * i] = samples[2 * i + 1] = float(
                        0.5 * std::sin(2 * std::numbers::pi * 440 * double(pushed + i) / Rate));
                gst_buffer_unmap(buffer, &map);
                // This thread keeps its own reference for the length of the call only; whatever
                // holds the buffer longer needs one of its own.
                m_tap(TappedSound{buffer, caps});
                gst_buffer_unref(buffer);
                pushed += Chunk;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        gst_caps_unref(caps);
    }

    OutputTap m_tap;
    std::atomic<bool> m_stop{false};
    // Must stay the last member: members are initialised in the order of their declaration, and
    // run() uses m_tap and m_stop as soon as the thread exists.
    std::thread m_thread;
};

// The address has to be one that parses, as the result is unwrapped at once.
ShowBroadcast::Options optionsFor(const QString& address, ShowBroadcast::Format format)
{
    ShowBroadcast::Options options;
    QString error;
    options.target = IcecastAddress::parse(address, &error).value();
    options.format = format;
    options.bitrateKbps = 96;
    options.name = u"Vandrel test"_s;
    return options;
}

// seconds of the stream as a listener hears it, decoded to WAV; nothing when none came.
std::optional<TestMedia::Wav> listen(const QString& url, const QString& wav, double seconds)
{
    // The rows of goesOnAir() all record to the same file, and an old recording must not pass for
    // a new one.
    QFile::remove(wav);
    QProcess ffmpeg;
    // -rw_timeout is in microseconds: ffmpeg gives up after 5 s without data.
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-rw_timeout"_s, u"5000000"_s,
                               u"-i"_s, url, u"-t"_s, QString::number(seconds), wav});
    // A live stream arrives no faster than it plays, so the limit is the length asked for plus 20
    // s: 23 s for a recording of 3 s. A program that cannot be started ends here as well.
    if (!ffmpeg.waitForFinished(int(seconds * 1000) + 20000) || ffmpeg.exitCode() != 0)
        return std::nullopt;
    return TestMedia::readWav(wav);
}

// The title in the stream's own header, as a listener's player reads it.
QString streamTitle(const QString& url)
{
    QProcess probe;
    probe.start(u"ffprobe"_s, {u"-v"_s, u"quiet"_s, u"-rw_timeout"_s, u"5000000"_s,
                               u"-show_entries"_s, u"stream_tags"_s, u"-of"_s, u"json"_s, url});
    if (!probe.waitForFinished(20000))
        return {};
    // A missing key or index yields an undefined value, not an error, so output without tags ends
    // as " - ", which matches no expected title.
    const QJsonObject tags =
        QJsonDocument::fromJson(probe.readAllStandardOutput())[u"streams"_s][0][u"tags"_s]
            .toObject();
    return tags[u"ARTIST"_s].toString() + u" - "_s + tags[u"TITLE"_s].toString();
}

// The event loop runs during the wait, so this thread's timers and queued calls are still served;
// a plain sleep would hold them up.
bool waitForState(const ShowBroadcast& broadcast, ShowBroadcast::State state, int ms)
{
    return QTest::qWaitFor([&] { return broadcast.state() == state; }, ms);
}

} // namespace

// Tests that broadcast make their own broadcast, clock and server, so no connection or pending
// retry passes from one to the next. Only the folder for recordings is shared.
class TestShowBroadcast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // GStreamer has to be initialised before the first caps, buffer or pipeline is made.
    void initTestCase()
    {
        QVERIFY(initGstreamer());
        QVERIFY(m_dir.isValid());
    }

    void retryWaits_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        // The wait doubles from 1 s; the sixth would be 32 s and is held at 30. The row for 50
        // failures catches a doubling that runs on unchecked, since 2 to the power of 49 does not
        // fit an int.
        for (const auto& [failures, seconds] : std::initializer_list<std::pair<int, int>>{
                 {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {7, 30}, {50, 30}})
            QTest::addRow("%d", failures) << failures << seconds;
    }
    void retryWaits()
    {
        QFETCH(int, failures);
        QTEST(broadcastRetrySeconds(failures), "seconds");
    }

    void titles_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sent");
        QTest::newRow("both") << Artist << Title << Expected;
        QTest::newRow("no artist") << QString() << Title << Title;
        // An artist of nothing but spaces counts as none, so the title is not sent with a dash in
        // front.
        QTest::newRow("blank artist") << u" "_s << Title << Title;
    }
    void titles()
    {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QTEST(broadcastTitle(artist, title), "sent");
    }

    // A server that is not there: each try fails at once and the next waits 1, 2, 4 ... 30 s
    // of the clock given; nothing else is tried meanwhile.
    void retriesWithBackOff()
    {
        // Listening on port 0 gets a free port from the system; closing it again leaves a port
        // where connections are refused at once.
        QTcpServer reserved;
        QVERIFY(reserved.listen(QHostAddress::LocalHost, 0));
        const int port = reserved.serverPort();
        reserved.close();
        FakeClock clock;
        ShowBroadcast broadcast(1, clock);
        // Declared after the broadcast and so destroyed before it: the thread has ended by the
        // time the broadcast its tap belongs to goes away.
        const Tone tone(broadcast.tap(0));
        broadcast.start(optionsFor(u"icecast://source:pw@127.0.0.1:%1/live"_s.arg(port),
                                   ShowBroadcast::Format::OggVorbis));
        // The second 30 shows that the wait stays at its limit.
        for (int wait : {1, 2, 4, 8, 16, 30, 30}) {
            // The failure comes from a real connection and is awaited in real time; only the retry
            // runs on the fake clock. Exactly one pending timer means that one retry is due and
            // nothing else.
            QVERIFY(QTest::qWaitFor([&] { return clock.pending() == 1; }, 10000));
            QCOMPARE(broadcast.state(), ShowBroadcast::State::Retrying);
            QCOMPARE(broadcast.statusText(),
                     u"Lost: the server does not answer. Retrying in %1 s."_s.arg(wait));
            // A timer's key begins with the time it is due, so the difference is the wait still
            // ahead.
            QCOMPARE(clock.timers.begin()->first.first - clock.t, double(wait));
            // For a wait of 4 s the clock goes to 3.99 s, where nothing may happen yet, and then
            // on to 4 s, where the next try has to start.
            clock.advance(wait - 0.01);
            QCOMPARE(broadcast.state(), ShowBroadcast::State::Retrying);
            clock.advance(0.01);
            QCOMPARE(broadcast.state(), ShowBroadcast::State::Connecting);
            // The address was given as source:pw@ but is shown as source@, without the password.
            QVERIFY(broadcast.statusText().startsWith(
                u"Connecting to icecast://source@127.0.0.1:%1/live"_s.arg(port)));
        }
        QVERIFY(stopsWithoutTheServer(broadcast));
        QCOMPARE(broadcast.state(), ShowBroadcast::State::Off);
        // Twice the longest wait: a retry timer that had outlived stop() would go off here.
        clock.advance(60);
        QCOMPARE(broadcast.state(), ShowBroadcast::State::Off);
    }

    // A server that takes the connection and never answers holds up neither start nor stop.
    void stopsWhileTheServerHangs()
    {
        // The system completes the connection for a listening socket by itself; nothing here reads
        // from it or replies.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        FakeClock clock;
        ShowBroadcast broadcast(1, clock);
        broadcast.start(
            optionsFor(u"icecast://source:pw@127.0.0.1:%1/live"_s.arg(silent.serverPort()),
                       ShowBroadcast::Format::OggVorbis));
        // Stopping any earlier could come before the connection and would prove nothing about a
        // server that hangs.
        QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10000));
        QCOMPARE(broadcast.state(), ShowBroadcast::State::Connecting);
        QVERIFY(stopsWithoutTheServer(broadcast));
        QCOMPARE(broadcast.state(), ShowBroadcast::State::Off);
    }

    // Each format is heard with the tone and the title in UTF-8. Icecast shows the title of
    // Ogg Vorbis and MP3 on its status page; that of Ogg Opus only travels in the stream.
    void goesOnAir_data()
    {
        QTest::addColumn<ShowBroadcast::Format>("format");
        QTest::newRow("ogg vorbis") << ShowBroadcast::Format::OggVorbis;
        QTest::newRow("ogg opus") << ShowBroadcast::Format::OggOpus;
        QTest::newRow("mp3") << ShowBroadcast::Format::Mp3;
    }
    void goesOnAir()
    {
        QFETCH(ShowBroadcast::Format, format);
        if (!PrivateIcecast::available())
            QSKIP("icecast2 is not installed (Debian package icecast2)");
        PrivateIcecast icecast;
        QString error;
        QVERIFY2(icecast.start(&error), qPrintable(error));
        QtClock clock;
        ShowBroadcast broadcast(1, clock);
        const Tone tone(broadcast.tap(0));
        // Set before start(), so the title has to be kept until there is a stream to carry it;
        // comesBackAfterTheServer() sets it while on air.
        broadcast.setTitle(Artist, Title);
        QElapsedTimer starting;
        starting.start();
        broadcast.start(optionsFor(icecast.sourceAddress(u"/live"_s), format));
        const qint64 started = starting.elapsed();
        // The connection is made on the streaming thread, not here.
        QVERIFY2(started < ServerTimeoutMs, qPrintable(QString::number(started)));
        QVERIFY(broadcast.statusText().startsWith(u"Connecting to icecast://source@127.0.0.1:"_s));
        QVERIFY(!broadcast.statusText().contains(icecast.sourcePassword()));
        QVERIFY2(waitForState(broadcast, ShowBroadcast::State::OnAir, 15000),
                 qPrintable(broadcast.statusText()));

        qInfo("start() took %lld ms", started);
        const auto heard = listen(icecast.streamUrl(u"/live"_s), m_dir.filePath(u"heard.wav"_s), 3);
        QVERIFY(heard);
        QVERIFY2(heard->seconds() > 2.5, qPrintable(QString::number(heard->seconds())));
        // A sine that peaks at 0.5 has an RMS of 0.354, about -9 dBFS. The limit of -15 leaves 6
        // dB for the encoding and the resampling, while silence falls far below it.
        const double level = TestMedia::rmsDbfs(*heard, 0.5);
        QVERIFY2(level > -15, qPrintable(QString::number(level)));

        if (format == ShowBroadcast::Format::OggOpus)
            QCOMPARE(streamTitle(icecast.streamUrl(u"/live"_s)), Expected);
        else
            QTRY_COMPARE_WITH_TIMEOUT(icecast.title(u"/live"_s), Expected, 15000);

        QVERIFY(
            QTest::qWaitFor([&] { return broadcast.statusText().contains(u" kB sent"_s); }, 5000));
        // The time has to begin with 00:00:, so all the checks since going on air must fit into
        // the first minute.
        QVERIFY2(broadcast.statusText().startsWith(u"On air 00:00:"_s),
                 qPrintable(broadcast.statusText()));
        QVERIFY(stopsWithoutTheServer(broadcast));
        QCOMPARE(broadcast.state(), ShowBroadcast::State::Off);
    }

    // The server killed mid-stream and started again: the broadcast comes back by itself,
    // with its title, while the outputs went on feeding it.
    void comesBackAfterTheServer()
    {
        if (!PrivateIcecast::available())
            QSKIP("icecast2 is not installed (Debian package icecast2)");
        PrivateIcecast icecast;
        QString error;
        QVERIFY2(icecast.start(&error), qPrintable(error));
        // A real clock: the waits between tries are sat out here, which the time limits below
        // allow for.
        QtClock clock;
        ShowBroadcast broadcast(1, clock);
        const Tone tone(broadcast.tap(0));
        broadcast.start(
            optionsFor(icecast.sourceAddress(u"/live"_s), ShowBroadcast::Format::OggVorbis));
        QVERIFY2(waitForState(broadcast, ShowBroadcast::State::OnAir, 15000),
                 qPrintable(broadcast.statusText()));
        broadcast.setTitle(Artist, Title);
        QTRY_COMPARE_WITH_TIMEOUT(icecast.title(u"/live"_s), Expected, 15000);

        icecast.kill();
        QVERIFY(waitForState(broadcast, ShowBroadcast::State::Retrying, 10000));
        QVERIFY2(broadcast.statusText().startsWith(u"Lost: "_s),
                 qPrintable(broadcast.statusText()));
        QElapsedTimer back;
        back.start();
        QVERIFY2(icecast.start(&error), qPrintable(error));
        // One longest wait of 30 s, with 5 s to connect.
        QVERIFY2(waitForState(broadcast, ShowBroadcast::State::OnAir, 35000),
                 qPrintable(broadcast.statusText()));
        // The test does not set the title again, so it can only come from the broadcast itself.
        // The limit is what remains of the 35 s, but at least 5 s: back on air after 10 s leaves
        // 25 s, after 33 s still 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(icecast.title(u"/live"_s), Expected,
                                  int(std::max<qint64>(35000 - back.elapsed(), 5000)));
        const auto heard = listen(icecast.streamUrl(u"/live"_s), m_dir.filePath(u"back.wav"_s), 2);
        QVERIFY(heard);
        const double level = TestMedia::rmsDbfs(*heard, 0.5);
        QVERIFY2(level > -15, qPrintable(QString::number(level)));
    }

    // A refusal no retry can mend is told once, and nothing is tried again.
    void refusedForGood_data()
    {
        // PORT in a message stands for the server's port, which is known only once the server
        // runs.
        QTest::addColumn<bool>("wrongPassword");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password")
            << true
            << u"The server refused the password for icecast://source@127.0.0.1:PORT/live."_s;
        QTest::newRow("mount in use") << false << u"The mount /live is in use by another source."_s;
    }
    void refusedForGood()
    {
        QFETCH(bool, wrongPassword);
        QFETCH(QString, message);
        if (!PrivateIcecast::available())
            QSKIP("icecast2 is not installed (Debian package icecast2)");
        PrivateIcecast icecast;
        QString error;
        QVERIFY2(icecast.start(&error), qPrintable(error));
        FakeClock clock;
        // Lives to the end of the test, as the mount is in use only while this broadcast holds it.
        std::unique_ptr<ShowBroadcast> other;
        if (!wrongPassword) {
            // Without any sound fed to it: a quiet show goes on air as well.
            other = std::make_unique<ShowBroadcast>(1, clock);
            other->start(
                optionsFor(icecast.sourceAddress(u"/live"_s), ShowBroadcast::Format::OggVorbis));
            QVERIFY(waitForState(*other, ShowBroadcast::State::OnAir, 15000));
        }
        // The other broadcast's own request may be in the count already, so only a rise above this
        // number shows that the new one reached the server.
        const int before = icecast.sourceRequests(u"/live"_s);
        ShowBroadcast broadcast(1, clock);
        broadcast.start(
            optionsFor(icecast.sourceAddress(u"/live"_s, wrongPassword ? u"wrong"_s : QString()),
                       ShowBroadcast::Format::OggVorbis));
        QVERIFY2(waitForState(broadcast, ShowBroadcast::State::Failed, 15000),
                 qPrintable(broadcast.statusText()));
        QCOMPARE(broadcast.statusText(),
                 message.replace(u"PORT"_s, QString::number(icecast.port())));
        QVERIFY(!broadcast.statusText().contains(icecast.sourcePassword()));
        const int tried = icecast.sourceRequests(u"/live"_s);
        QVERIFY(tried > before);
        // Four times the longest wait, so any retry left pending would start now; the real half
        // second after it gives such a try time to reach the server and be counted.
        clock.advance(120);
        QTest::qWait(500);
        QCOMPARE(broadcast.state(), ShowBroadcast::State::Failed);
        QCOMPARE(icecast.sourceRequests(u"/live"_s), tried);
    }

private:
    QTemporaryDir m_dir;
};

// The tests need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestShowBroadcast)
#include "tst_showbroadcast.moc"
