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
#include <vector>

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
    void broadcast_data();
    void broadcast();
    void hidePassword_data();
    void hidePassword();
    void passwordLeavesTheCommandLine();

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
    QTest::newRow("--help lists the broadcast")
        << QStringList{u"--help"_s} << false << 0 << u"--broadcast-password-file <PATH>"_s
        << QString();
    QTest::newRow("a password file that is not there")
        << QStringList{u"--broadcast"_s, u"icecast://source@127.0.0.1:9/live"_s,
                       u"--broadcast-password-file"_s, u"/nonexistent/password"_s}
        << true << 1 << QString() << u"The password file /nonexistent/password cannot be read"_s;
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
}

void TestCommandLine::broadcast_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The password file's text; null: none is given.
    QTest::addColumn<QByteArray>("passwordFile");
    // user, password, host, mount; empty: none is asked for.
    QTest::addColumn<QStringList>("target");
    // What the refusal starts with; empty: none.
    QTest::addColumn<QString>("error");

    const QString address = u"icecast://dj:hunter2@radio.example:8001/live"_s;
    QTest::newRow("none") << QStringList() << QByteArray() << QStringList() << QString();
    QTest::newRow("with a user and a password")
        << QStringList{u"--broadcast"_s, address} << QByteArray()
        << QStringList{u"dj"_s, u"hunter2"_s, u"radio.example"_s, u"/live"_s} << QString();
    QTest::newRow("without a user")
        << QStringList{u"--broadcast=icecast://radio.example:8000/show"_s,
                       u"--broadcast-password-file"_s}
        << "pw\n"_ba << QStringList{u"source"_s, u"pw"_s, u"radio.example"_s, u"/show"_s}
        << QString();
    QTest::newRow("the password file's first line, over the address's")
        << QStringList{u"--broadcast"_s, address, u"--broadcast-password-file"_s}
        << "s3cr\xC3\xABt\r\nsecond line\n"_ba
        << QStringList{u"dj"_s, u"s3crët"_s, u"radio.example"_s, u"/live"_s} << QString();
    QTest::newRow("an empty password file")
        << QStringList{u"--broadcast"_s, u"icecast://source@h:8000/m"_s,
                       u"--broadcast-password-file"_s}
        << ""_ba << QStringList{u"source"_s, QString(), u"h"_s, u"/m"_s} << QString();
    QTest::newRow("a password file that is not there")
        << QStringList{u"--broadcast"_s, address, u"--broadcast-password-file"_s,
                       u"/nonexistent/password"_s}
        << QByteArray() << QStringList()
        << u"The password file /nonexistent/password cannot be read: "_s;
    QTest::newRow("a password file without an address")
        << QStringList{u"--broadcast-password-file"_s} << "pw"_ba << QStringList()
        << u"--broadcast-password-file needs --broadcast"_s;
    QTest::newRow("another scheme") << QStringList{u"--broadcast"_s, u"http://h:8000/m"_s}
                                    << QByteArray() << QStringList() << u"--broadcast: "_s;
    QTest::newRow("a port that is no number, its password kept out")
        << QStringList{u"--broadcast"_s, u"icecast://dj:hunter2@radio.example:port/live"_s}
        << QByteArray() << QStringList() << u"--broadcast: "_s;
    QTest::newRow("no mount") << QStringList{u"--broadcast"_s, u"icecast://source:pw@h:8000"_s}
                              << QByteArray() << QStringList() << u"--broadcast: "_s;
}

void TestCommandLine::broadcast()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, passwordFile);
    QFETCH(QStringList, target);
    QFETCH(QString, error);

    if (!passwordFile.isNull()) {
        QFile file(m_dir.filePath(u"password"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(passwordFile);
        arguments << file.fileName();
    }
    QCommandLineParser parser;
    CommandLine::setUp(parser);
    QVERIFY(parser.parse(QStringList{u"vandrel"_s} + arguments));
    const CommandLine::Broadcast b = CommandLine::broadcast(parser);
    QVERIFY2(error.isEmpty() ? b.error.isEmpty() : b.error.startsWith(error), qPrintable(b.error));
    QVERIFY2(!b.error.contains(u"hunter2"_s), qPrintable(b.error));
    QCOMPARE(b.target.has_value(), !target.isEmpty());
    if (b.target) {
        QCOMPARE((QStringList{b.target->user, b.target->password, b.target->host, b.target->mount}),
                 target);
    }
}

void TestCommandLine::hidePassword_data()
{
    QTest::addColumn<QByteArrayList>("argv");
    // The arguments' bytes afterwards, each ended by a NUL, as /proc/PID/cmdline shows them.
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("the next argument")
        << QByteArrayList{"vandrel", "--broadcast", "icecast://dj:hunter2@h:8000/live", "a.mp3"}
        << "vandrel\0--broadcast\0icecast://dj@h:8000/live\0\0\0\0\0\0\0\0\0a.mp3\0"_ba;
    QTest::newRow("after =") << QByteArrayList{"vandrel", "--broadcast=icecast://:pw@h/m"}
                             << "vandrel\0--broadcast=icecast://@h/m\0\0\0\0"_ba;
    QTest::newRow("an @ in the password")
        << QByteArrayList{"vandrel", "--broadcast", "icecast://dj:p@ss@h/m"}
        << "vandrel\0--broadcast\0icecast://dj@h/m\0\0\0\0\0\0"_ba;
    QTest::newRow("no password") << QByteArrayList{"vandrel", "--broadcast",
                                                   "icecast://dj@h:8000/live"}
                                 << "vandrel\0--broadcast\0icecast://dj@h:8000/live\0"_ba;
    QTest::newRow("a file name after --")
        << QByteArrayList{"vandrel", "--", "--broadcast", "icecast://dj:pw@h/m"}
        << "vandrel\0--\0--broadcast\0icecast://dj:pw@h/m\0"_ba;
    QTest::newRow("a file named like an address")
        << QByteArrayList{"vandrel", "icecast://dj:pw@h/m"} << "vandrel\0icecast://dj:pw@h/m\0"_ba;
}

void TestCommandLine::hidePassword()
{
    QFETCH(QByteArrayList, argv);
    QFETCH(QByteArray, after);

    // One block, as the kernel lays out a program's arguments.
    QByteArray area;
    QList<qsizetype> starts;
    for (const QByteArray& argument : std::as_const(argv)) {
        starts << area.size();
        area += argument + '\0';
    }
    std::vector<char*> pointers;
    for (const qsizetype start : std::as_const(starts))
        pointers.push_back(area.data() + start);
    CommandLine::hidePassword(static_cast<int>(pointers.size()), pointers.data());
    QCOMPARE(area, after);
}

void TestCommandLine::passwordLeavesTheCommandLine()
{
    m_first = startPlayer({u"--broadcast"_s, u"icecast://source:hunter2@127.0.0.1:9/live"_s});
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(playerOnBus(), 15000);
    QFile cmdline(u"/proc/%1/cmdline"_s.arg(m_first->processId()));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    const QByteArray shown = cmdline.readAll();
    QVERIFY2(!shown.contains("hunter2"), shown.constData());
    QVERIFY2(shown.contains("icecast://source@127.0.0.1:9/live"), shown.constData());
    quitPlayer(*m_first);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
