/*
 * Checks how SysMenuItem routes a system-menu command. The item is built from three callbacks, two
 * for its own commands and one standing for the previous window procedure. The callbacks note
 * their calls in a list, so a row can demand which ones ran, in which order, and what came back.
 */
#include "player/SysMenuItem.h"

#include <QList>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSysMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("result");

        QTest::newRow("About") << 1010 << QStringList{u"aboutbox"_s} << 0;
        QTest::newRow("Show Setup") << 1011 << QStringList{u"ShowSetup"_s} << 0;
        QTest::newRow("Minimize") << SysMenuItem::minimizeCommand
                                  << QStringList{u"previous 61472"_s} << 61472 + 7;
        QTest::newRow("Close") << SysMenuItem::closeCommand << QStringList{u"previous 61536"_s}
                               << 61536 + 7;
        // The whole identifier counts: neighbours and look-alikes pass through.
        QTest::newRow("1012") << 1012 << QStringList{u"previous 1012"_s} << 1012 + 7;
        // 1010 * 65536 is 66191360: the low word is 0, so a match on the high word alone would
        // wrongly open the about box.
        QTest::newRow("1010 in the high word")
            << (1010 << 16) << QStringList{u"previous 66191360"_s} << 66191360 + 7;
        QTest::newRow("0") << 0 << QStringList{u"previous 0"_s} << 7;
    }

    void dispatch()
    {
        QFETCH(int, command);
        QFETCH(QStringList, calls);
        QFETCH(int, result);

        QStringList seen;
        const SysMenuItem item([&] { seen << u"aboutbox"_s; }, [&] { seen << u"ShowSetup"_s; },
                               [&](int c) {
                                   seen << u"previous "_s + QString::number(c);
                                   // Adding 7 keeps a passed-on result apart from the 0 of a
                                   // handled command, even for command 0, which gives 7.
                                   return c + 7;
                               });
        QCOMPARE(item.SysMenuProc(command), result);
        QCOMPARE(seen, calls);
    }

    void previousProcedureIsKept()
    {
        int previous = 0;
        // The assignment yields c, so the callback both records and returns the value.
        const SysMenuItem item([] {}, [] {}, [&](int c) { return previous = c; });
        QCOMPARE(item.PrevWndProc(42), 42);
        QCOMPARE(previous, 42);
    }
};

QTEST_GUILESS_MAIN(TestSysMenu)
#include "tst_sysmenu.moc"
