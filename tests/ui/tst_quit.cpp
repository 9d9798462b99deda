/*
 * Checks that each way of quitting ends the program promptly with exit code 0. The executable
 * plays two parts: without VANDREL_QUIT_CHILD main runs the tests, and each row starts the
 * executable again with the variable set, which sends main to runChild. The parent judges the
 * child by its exit and the time taken.
 */
#include "TestWindows.h"

#include <QMenu>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Quitting ends the whole event loop, so each way of quitting runs in a child process of
// this test: the same executable, started with VANDREL_QUIT_CHILD naming the way.
namespace {

// Must differ from 0, the code the parent expects.
constexpr int notQuit = 3;

int runChild(const QString& how)
{
    TestWindows windows;
    frmMain& w = windows.main;
    w.startup();
    // Delayed so that the event loop is running; a quit before exec would be lost.
    QTimer::singleShot(100, &w, [&] {
        if (how == u"esc") {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &w, Qt::Key_Escape);
        } else if (how == u"esc docked") {
            w.chkPL->click();
            QTest::keyClick(&w, Qt::Key_Escape);
        } else if (how == u"close") {
            w.close();
        } else if (how == u"window menu close") {
            for (QAction* item : w.windowMenu()->actions())
                if (item->text() == u"Close")
                    item->trigger();
        }
    });
    // Ends a child that did not quit, well within the parent's wait of 15 seconds.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(notQuit); });
    return QApplication::exec();
}

} // namespace

class TestQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << u"esc"_s;
        QTest::newRow("Esc with the playlist window open") << u"esc docked"_s;
        QTest::newRow("closing the window") << u"close"_s;
        QTest::newRow("Close on the window menu") << u"window menu close"_s;
    }

    void endsAtOnce()
    {
        QFETCH(QString, how);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VANDREL_QUIT_CHILD"_s, how);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer since;
        since.start();
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(15000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Below the child's 5 second limit, with process start counted in.
        QVERIFY(since.elapsed() < 4000);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString how = qEnvironmentVariable("VANDREL_QUIT_CHILD");
    // Comes before qExec, or the child would run the tests and start children itself.
    if (!how.isEmpty())
        return runChild(how);
    TestQuit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
