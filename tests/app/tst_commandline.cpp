// The program as a user starts it: options, files on the command line, a second start.
#include "PrivateBus.h"
#include "TestMedia.h"

#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString mpris = u"org.mpris.MediaPlayer2.vandrel"_s;
const QString mprisPath = u"/org/mpris/MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void textOnly_data();
    void textOnly();
    void checkedBeforeWindowSystem_data();
    void checkedBeforeWindowSystem();
    void locationsKeepTheirBytes_data();
    void locationsKeepTheirBytes();
    void argumentsPlayAtFirstStart();
    void byteNameFirstAsGiven();
    void secondStartHandsOver();
    void handOverAddingNothingFails_data();
    void handOverAddingNothingFails();
    void stoppedFirstPlayerIsNotDoubled();

private:
    // The program on the test's bus with an offscreen window and no sound server; or program
    // in that setting, such as a shell that starts it.
    std::unique_ptr<QProcess> startPlayer(const QStringList& arguments,
                                          const QString& program = QStringLiteral(VANDREL_BINARY));
    QVariant property(const QString& name);
    bool playerOnBus();
    void quitPlayer(QProcess& player);

    PrivateBus m_bus;
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_first;
};

void TestCommandLine::initTestCase()
{
    const QString error = m_bus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(m_dir.isValid() && m_runtime.isValid());
}

void TestCommandLine::cleanup()
{
    if (m_first && m_first->state() != QProcess::NotRunning) {
        m_first->kill();
        m_first->waitForFinished();
    }
    m_first.reset();
}

std::unique_ptr<QProcess> TestCommandLine::startPlayer(const QStringList& arguments,
                                                       const QString& program)
{
    auto player = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());
    env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    // A server that is not there: the player plays silently and starts no sound server.
    env.insert(u"PULSE_SERVER"_s, u"unix:"_s + m_runtime.filePath(u"no-pulse"_s));
    player->setProcessEnvironment(env);
    player->setWorkingDirectory(m_dir.path());
    player->start(program, arguments);
    return player;
}

QVariant TestCommandLine::property(const QString& name)
{
    const QDBusMessage reply = m_bus.call(mpris, mprisPath, u"org.freedesktop.DBus.Properties"_s,
                                          u"Get"_s, {playerInterface, name});
    return reply.arguments().isEmpty() ? QVariant()
                                       : PrivateBus::plain(reply.arguments().constFirst());
}

bool TestCommandLine::playerOnBus()
{
    const QDBusConnectionInterface* bus = m_bus.client().interface();
    return bus->isServiceRegistered(u"org.vandrel.Vandrel"_s) && bus->isServiceRegistered(mpris);
}

void TestCommandLine::quitPlayer(QProcess& player)
{
    m_bus.call(mpris, mprisPath, u"org.mpris.MediaPlayer2"_s, u"Quit"_s);
    // It may have gone while the call was answered.
    QTRY_VERIFY_WITH_TIMEOUT(player.state() == QProcess::NotRunning, 10000);
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
}

void TestCommandLine::textOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Help and version need no display at all; a bad option is found once the window system
    // has taken its own options.
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("--help") << QStringList{u"--help"_s} << false << 0 << u"[FILE|PLAYLIST|URL...]"_s
                            << QString();
    QTest::newRow("-h after a file") << QStringList{u"a.mp3"_s, u"-h"_s} << false << 0
                                     << u"announces every track"_s << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << false << 0 << u"Vandrel 1.1.0"_s
                               << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << false << 0 << u"Vandrel 1.1.0"_s << QString();
    QTest::newRow("unknown option")
        << QStringList{u"--shuffle"_s} << true << 1 << QString() << u"Unknown option 'shuffle'"_s;
    QTest::newRow("unknown option without a display")
        << QStringList{u"--bogus"_s} << false << 1 << QString() << u"Unknown option 'bogus'"_s;
    QTest::newRow("the window system's options are no error before it starts")
        << QStringList{u"-style"_s, u"fusion"_s, u"--reverse"_s, u"--bogus"_s} << false << 1
        << QString() << u"Unknown option 'bogus'"_s;
    QTest::newRow("unknown option beside help") << QStringList{u"--help"_s, u"--loud"_s} << false
                                                << 1 << QString() << u"Unknown option 'loud'"_s;
}

void TestCommandLine::textOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    if (display)
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    else
        env.remove(u"QT_QPA_PLATFORM"_s);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VANDREL_BINARY), arguments);
    QVERIFY(program.waitForFinished(20000));
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(stdErr));
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

void TestCommandLine::checkedBeforeWindowSystem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("files") << QStringList{u"a.mp3"_s, u"/m/b.m3u"_s} << QString();
    QTest::newRow("an option of ours") << QStringList{u"--version"_s} << QString();
    QTest::newRow("unknown") << QStringList{u"--bogus"_s} << u"Unknown option 'bogus'."_s;
    QTest::newRow("the window system's, each way it takes them")
        << QStringList{u"-platform"_s,     u"offscreen"_s, u"--display"_s, u":9"_s,
                       u"-style=fusion"_s, u"--reverse"_s, u"a.mp3"_s}
        << QString();
    // Its value is taken with it, whatever it looks like.
    QTest::newRow("a value that looks like an option")
        << QStringList{u"-qwindowtitle"_s, u"-x"_s, u"-y"_s} << u"Unknown option 'y'."_s;
    QTest::newRow("after --, a file name")
        << QStringList{u"--"_s, u"--bogus"_s, u"-platform"_s} << QString();
}

void TestCommandLine::checkedBeforeWindowSystem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    QCOMPARE(CommandLine::errorBeforeWindowSystem(QStringList{u"vandrel"_s} + arguments), error);
}

void TestCommandLine::locationsKeepTheirBytes_data()
{
    QTest::addColumn<QByteArrayList>("argv");
    QTest::addColumn<QStringList>("locations");

    QTest::newRow("paths and an address, in their order")
        << QByteArrayList{"vandrel", "b.mp3", "/m/a.mp3", "http://radio.test/x"}
        << QStringList{u"/home/u/b.mp3"_s, u"/m/a.mp3"_s, u"http://radio.test/x"_s};
    QTest::newRow("names that are no UTF-8 and read alike")
        << QByteArrayList{"vandrel", "\xE9.mp3", "--", "/m/\xE8.mp3"}
        << QStringList{u"file:///home/u/%E9.mp3"_s, u"file:///m/%E8.mp3"_s};
    QTest::newRow("UTF-8") << QByteArrayList{"vandrel", "caf\xC3\xA9.mp3"}
                           << QStringList{u"/home/u/café.mp3"_s};
}

void TestCommandLine::locationsKeepTheirBytes()
{
    QFETCH(QByteArrayList, argv);
    QFETCH(QStringList, locations);

    QStringList arguments;
    for (const QByteArray& argument : std::as_const(argv))
        arguments << QString::fromLocal8Bit(argument);
    QCommandLineParser parser;
    CommandLine::setUp(parser);
    QVERIFY(parser.parse(arguments));
    QCOMPARE(CommandLine::locations(parser, argv, u"/home/u"_s), locations);
}

void TestCommandLine::argumentsPlayAtFirstStart()
{
    const QString track = TestMedia::tone(m_dir.path(), u"first start.wav"_s, 20.0);
    QVERIFY(!track.isEmpty());
    // Relative to the folder it was started in; the missing one is told and left out.
    m_first = startPlayer({u"missing.mp3"_s, u"first start.wav"_s});
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(playerOnBus(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 10000);
    QCOMPARE(property(u"Metadata"_s).toMap().value(u"xesam:url"_s).toString(),
             QUrl::fromLocalFile(track).toString(QUrl::FullyEncoded));
    QCOMPARE(property(u"CanGoNext"_s), QVariant(false));
    quitPlayer(*m_first);
}

void TestCommandLine::byteNameFirstAsGiven()
{
    const QString track = TestMedia::tone(m_dir.path(), u"byte name.mp3"_s, 20.0);
    QVERIFY(!TestMedia::tone(m_dir.path(), u"a.wav"_s, 20.0).isEmpty());
    const QByteArray name = QFile::encodeName(m_dir.path()) + "/bad\xFF\xFE.mp3";
    QVERIFY(!track.isEmpty() &&
            std::rename(QFile::encodeName(track).constData(), name.constData()) == 0);
    // A name that is no UTF-8 reaches the program only in its bytes, as a shell passes it; it
    // comes before a.wav, as given.
    m_first = startPlayer({u"-c"_s, u"exec \"$0\" \"$(printf 'bad\\377\\376.mp3')\" a.wav"_s,
                           QStringLiteral(VANDREL_BINARY)},
                          u"/bin/sh"_s);
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(playerOnBus(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 10000);
    QCOMPARE(property(u"Metadata"_s).toMap().value(u"xesam:url"_s).toString(),
             u"file://"_s + m_dir.path() + u"/bad%FF%FE.mp3"_s);
    QCOMPARE(property(u"CanGoNext"_s), QVariant(true));
    quitPlayer(*m_first);
    std::remove(name.constData());
}

void TestCommandLine::secondStartHandsOver()
{
    const QString one = TestMedia::tone(m_dir.path(), u"one.wav"_s, 20.0);
    const QString two = TestMedia::tone(m_dir.path(), u"two.wav"_s, 20.0);
    QVERIFY(!one.isEmpty() && !two.isEmpty());
    m_first = startPlayer({});
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(playerOnBus(), 15000);
    QCOMPARE(property(u"CanPlay"_s), QVariant(false));

    const auto second = [&](const QStringList& arguments) {
        std::unique_ptr<QProcess> start = startPlayer(arguments);
        QTRY_VERIFY_WITH_TIMEOUT(start->state() == QProcess::NotRunning, 15000);
        QCOMPARE(start->exitStatus(), QProcess::NormalExit);
        QCOMPARE(start->exitCode(), 0);
        QVERIFY(m_first->state() == QProcess::Running);
    };
    second({u"one.wav"_s, u"two.wav"_s});
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 10000);
    QCOMPARE(property(u"Metadata"_s).toMap().value(u"xesam:url"_s).toString(),
             QUrl::fromLocalFile(one).toString(QUrl::FullyEncoded));
    QCOMPARE(property(u"CanGoNext"_s), QVariant(true));

    // No files: only the window is raised; while a track plays, files are only appended.
    second({});
    second({m_dir.filePath(u"two.wav"_s)});
    QCOMPARE(property(u"Metadata"_s).toMap().value(u"xesam:url"_s).toString(),
             QUrl::fromLocalFile(one).toString(QUrl::FullyEncoded));
    quitPlayer(*m_first);
    QCOMPARE(m_first->exitCode(), 0);
}

void TestCommandLine::handOverAddingNothingFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    QTest::newRow("a text file") << QStringList{u"notes.txt"_s} << u"notes.txt"_s;
    QTest::newRow("a missing file") << QStringList{u"gone.mp3"_s} << u"gone.mp3"_s;
}

// What was refused is said where the start was typed; the running player goes on as it was.
void TestCommandLine::handOverAddingNothingFails()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);

    QVERIFY(!TestMedia::textFile(m_dir.path(), u"notes.txt"_s, "no music\n").isEmpty());
    m_first = startPlayer({});
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(playerOnBus(), 15000);

    std::unique_ptr<QProcess> second = startPlayer(arguments);
    QVERIFY(second->waitForFinished(15000));
    const QString stdErr = QString::fromLocal8Bit(second->readAllStandardError());
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY2(second->exitCode() == 1, qPrintable(stdErr));
    QVERIFY2(stdErr.contains(u"not added"_s) && stdErr.contains(named), qPrintable(stdErr));
    QVERIFY(m_first->state() == QProcess::Running);
    QCOMPARE(property(u"CanPlay"_s), QVariant(false));
    quitPlayer(*m_first);
}

// A first player that cannot answer (stopped, or hung) is told of, and no second one opens to
// play over it once it goes on.
void TestCommandLine::stoppedFirstPlayerIsNotDoubled()
{
    const QString track = TestMedia::tone(m_dir.path(), u"held.wav"_s, 20.0);
    QVERIFY(!track.isEmpty());
    m_first = startPlayer({});
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(playerOnBus(), 15000);
    const auto first = static_cast<pid_t>(m_first->processId());
    QCOMPARE(::kill(first, SIGSTOP), 0);

    QElapsedTimer took;
    took.start();
    std::unique_ptr<QProcess> second = startPlayer({u"held.wav"_s});
    const bool ended = second->waitForFinished(10000);
    const qint64 elapsed = took.elapsed();
    const QString stdErr = QString::fromLocal8Bit(second->readAllStandardError());
    QCOMPARE(::kill(first, SIGCONT), 0);
    QVERIFY2(ended, qPrintable(stdErr));
    QVERIFY2(elapsed < 6000, qPrintable(QString::number(elapsed)));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY2(second->exitCode() == 1, qPrintable(stdErr));
    QVERIFY2(stdErr.contains(u"did not answer"_s), qPrintable(stdErr));

    // Once it goes on, it reads the call that was waiting for it; there is still one player.
    QTRY_COMPARE_WITH_TIMEOUT(property(u"PlaybackStatus"_s).toString(), u"Playing"_s, 10000);
    const QStringList names = m_bus.client().interface()->registeredServiceNames().value();
    QCOMPARE(names.filter(u"org.mpris.MediaPlayer2.vandrel"_s).size(), 1);
    quitPlayer(*m_first);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
