/*
 * Checks when the playlist window docks to the player and where it then goes. A row gives a corner
 * for the playlist window, and the expected placement follows from whether it should dock: docked,
 * it takes a shorter title and snaps to the place under the player; otherwise it keeps its corner.
 * The last test feeds the docked place back in as a new corner.
 */
#include "player/Docking.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDocking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The player at its first place, 6300 wide and 1200 high outside.
    void place_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<bool>("docked");

        const QPoint player(1140, 1320);
        QTest::newRow("on the player's corner") << player << true;
        // This corner is the docked place itself, 1200 below the player's corner and so within
        // reach.
        QTest::newRow("first place of the settings window") << QPoint(1140, 2520) << true;
        QTest::newRow("1999 right") << player + QPoint(1999, 0) << true;
        QTest::newRow("2000 right") << player + QPoint(2000, 0) << false;
        QTest::newRow("1999 left") << player - QPoint(1999, 0) << true;
        QTest::newRow("2000 left") << player - QPoint(2000, 0) << false;
        QTest::newRow("1999 below") << player + QPoint(0, 1999) << true;
        QTest::newRow("2000 below") << player + QPoint(0, 2000) << false;
        QTest::newRow("1999 above") << player - QPoint(0, 1999) << true;
        QTest::newRow("2000 above") << player - QPoint(0, 2000) << false;
        // The axes are judged separately. The straight distance here is about 2827, yet the window
        // docks because neither axis reaches 2000.
        QTest::newRow("1999 on both axes") << player + QPoint(1999, -1999) << true;
        QTest::newRow("near on one axis, far on the other") << player + QPoint(10, 2000) << false;
    }

    void place()
    {
        QFETCH(QPoint, corner);
        QFETCH(bool, docked);

        const QRect player(1140, 1320, 6300, 1200);
        // The docked corner is the player's left edge and 1320 + 1200 = 2520.
        const Docking::Placement expected{docked,
                                          docked ? u"   Playlist"_s : u"   Playlist Window"_s,
                                          docked ? QPoint(1140, 2520) : corner};
        QCOMPARE(Docking::place(player, corner), expected);
    }

    // The distance is taken between the top-left corners, while the docked place lies below
    // the player: a player 2000 twips high or more lets go of the window it docked.
    void tallPlayerLetsGo()
    {
        const QRect player(0, 0, 6300, 2000);
        const QPoint dockedCorner = Docking::dockedTopLeft(player);
        // The docked place starts at top plus height. QRect::bottom() would give 1999, one less.
        QCOMPARE(dockedCorner, QPoint(0, 2000));
        QVERIFY(!Docking::place(player, dockedCorner).docked);
        QVERIFY(Docking::place(QRect(0, 0, 6300, 1999), QPoint(0, 1999)).docked);
    }
};

QTEST_GUILESS_MAIN(TestDocking)
#include "tst_docking.moc"
