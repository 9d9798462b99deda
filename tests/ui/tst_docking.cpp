/*
 * Checks how the playlist window docks below the player, first as plain arithmetic in twips
 * through Docking::place(), then on real windows placed in pixels. init() starts both windows anew
 * for each test and data row; the tests then click the PL toggle or move a window and compare
 * place, size, caption and visibility. The slide and the tracking timer work on after a click
 * returns, so QTRY checks let events run until they are done, while plain checks right after a
 * call demand that the result is already there.
 */
#include "ModalWindows.h"
#include "TestWindows.h"

#include "platform/Twips.h"
#include "player/Docking.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The outer heights a window takes, in the order it takes them.
class HeightLog : public QObject
{
public:
    // Logging begins with construction, so heights the window had before are not in the list.
    explicit HeightLog(QWidget* w) : window(w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            const int h = window->frameGeometry().height();
            // A resize that leaves the outer height alone, such as one of the width, adds no
            // entry, so the log reads as a list of steps.
            if (heights.isEmpty() || heights.last() != h)
                heights << h;
        }
        return false;
    }
    QWidget* window;
    QList<int> heights;
};

} // namespace

class TestDocking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWindows> windows;
    // Set by init() and nulled by cleanup(), which destroys the windows; neither pointer owns
    // anything.
    frmMain* w = nullptr;
    frmSetup* s = nullptr;

    // The playlist window's corner relative to the player's, in pixels.
    void placeSetup(QPoint offset) { s->move(w->frameGeometry().topLeft() + offset); }
    QPoint belowPlayer() const
    {
        // Uses top() + height() because QRect::bottom() is one pixel less.
        const QRect f = w->frameGeometry();
        return {f.left(), f.top() + f.height()};
    }

private Q_SLOTS:
    void init()
    {
        windows = std::make_unique<TestWindows>();
        w = &windows->main;
        w->startup();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        s = w->setupWindow();
        QVERIFY(s);
        // Both windows at their first places.
        QCOMPARE(w->pos(), QPoint(twips(1140), twips(1320)));
        // The player's top of 1320 plus its outer height of 1200 gives 2520, directly below it.
        QCOMPARE(s->pos(), QPoint(twips(1140), twips(2520)));
    }

    void cleanup()
    {
        windows.reset();
        w = nullptr;
        s = nullptr;
        QVERIFY(noModalPollLeft(this));
    }

    // The player at its first place, 6300 wide and 1200 high outside.
    void place_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<bool>("docked");

        const QPoint player(1140, 1320);
        QTest::newRow("on the player's corner") << player << true;
        QTest::newRow("first place of the settings window") << QPoint(1140, 2520) << true;
        QTest::newRow("1999 right") << player + QPoint(1999, 0) << true;
        QTest::newRow("2000 right") << player + QPoint(2000, 0) << false;
        QTest::newRow("1999 left") << player - QPoint(1999, 0) << true;
        QTest::newRow("2000 left") << player - QPoint(2000, 0) << false;
        QTest::newRow("1999 below") << player + QPoint(0, 1999) << true;
        QTest::newRow("2000 below") << player + QPoint(0, 2000) << false;
        QTest::newRow("1999 above") << player - QPoint(0, 1999) << true;
        QTest::newRow("2000 above") << player - QPoint(0, 2000) << false;
        // Each axis is held to the limit by itself: these corners are about 2827 twips apart in a
        // straight line and still dock.
        QTest::newRow("1999 on both axes") << player + QPoint(1999, -1999) << true;
        QTest::newRow("near on one axis, far on the other") << player + QPoint(10, 2000) << false;
    }

    void place()
    {
        QFETCH(QPoint, corner);
        QFETCH(bool, docked);

        const QRect player(1140, 1320, 6300, 1200);
        // A docked window gets the place below the player whatever corner it came from, at 1320 +
        // 1200 = 2520. One too far away keeps its corner.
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
        QCOMPARE(dockedCorner, QPoint(0, 2000));
        QVERIFY(!Docking::place(player, dockedCorner).docked);
        QVERIFY(Docking::place(QRect(0, 0, 6300, 1999), QPoint(0, 1999)).docked);
    }

    void toggleOnSlidesOpenBelowPlayer()
    {
        HeightLog log(s);
        QElapsedTimer since;
        since.start();
        w->chkPL->click();
        QTRY_COMPARE(s->frameGeometry().height(), twips(3550));
        QVERIFY(since.elapsed() >= 40);
        // Cuts off whatever was logged before the slide's first height of 1000, so only the steps
        // of the slide are compared.
        QCOMPARE(log.heights.mid(log.heights.indexOf(twips(1000))),
                 (QList<int>{twips(1000), twips(2000), twips(3000), twips(3550)}));
        QCOMPARE(s->pos(), belowPlayer());
        QCOMPARE(s->frameGeometry().width(), w->frameGeometry().width());
        QVERIFY(s->isVisible());
        QVERIFY(s->PLOnly);
        QCOMPARE(s->borderStyle(), frmSetup::ToolBorder);
        // Opening the playlist window must leave the player as the active window.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
        QTRY_COMPARE(s->windowTitle(), u"   Playlist"_s);
    }

    // The first PL after the start: the playlist window has never been shown, so its frame is
    // known only once it is; it still ends exactly as wide as the player, frame and all.
    void freshStartDocksAsWideAsThePlayer()
    {
        QVERIFY(!s->isVisible());
        w->chkPL->click();
        QTRY_COMPARE(s->frameGeometry().height(), twips(3550));
        // Waits for the tracking to rest, so that the exact comparisons below do not meet a state
        // in between.
        QTRY_VERIFY(!w->tmrTrackPLWin->isActive());
        QCOMPARE(s->frameGeometry().width(), w->frameGeometry().width());
        QCOMPARE(s->frameGeometry().left(), w->frameGeometry().left());
        QCOMPARE(s->minimumSize(), QSize(0, 0));
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    // Nothing moves, so nothing is checked: an idle player sleeps with the window docked.
    void idleWhileDocked()
    {
        w->chkPL->click();
        QTRY_VERIFY(!w->tmrTrackPLWin->isActive());
        QCOMPARE(s->windowTitle(), u"   Playlist"_s);
        // Gives a timer that starts itself again the time to show up.
        QTest::qWait(30);
        QVERIFY(!w->tmrTrackPLWin->isActive());
    }

    // The playlist window's own moves are followed: near, it snaps back below the player.
    void movedPlaylistWindow_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("docked");

        // Offsets are pixels of 15 twips: 40 and 90 are 600 and 1350 twips, within the limit of
        // 2000, while 400 are 6000.
        QTest::newRow("a little aside") << QPoint(40, 90) << true;
        QTest::newRow("away") << QPoint(0, 400) << false;
    }

    void movedPlaylistWindow()
    {
        QFETCH(QPoint, offset);
        QFETCH(bool, docked);

        w->chkPL->click();
        // Lets the tracking fall asleep first, so that it takes the move below to wake it.
        QTRY_VERIFY(!w->tmrTrackPLWin->isActive());
        placeSetup(offset);
        const QPoint corner = s->pos();
        QTRY_COMPARE(s->windowTitle(), docked ? u"   Playlist"_s : u"   Playlist Window"_s);
        QTRY_COMPARE(s->pos(), docked ? belowPlayer() : corner);
        QTRY_VERIFY(!w->tmrTrackPLWin->isActive());
    }

    void toggleOnFarAwayShowsAtOnce()
    {
        // 134 pixels are 2010 twips, just past the docking limit.
        const QPoint far = w->frameGeometry().topLeft() + QPoint(134, 0);
        s->move(far);
        HeightLog log(s);
        w->chkPL->click();
        // A slide would begin at 1000 twips. That this height is missing and the full one is there
        // right after the click shows that the window opened in one go.
        QVERIFY(!log.heights.contains(twips(1000)));
        QCOMPARE(s->frameGeometry().height(), twips(3550));
        QCOMPARE(s->pos(), far);
        QVERIFY(s->isVisible());
        QTRY_COMPARE(s->windowTitle(), u"   Playlist Window"_s);
        QCOMPARE(s->pos(), far);
    }

    // 133 pixels are 1995 twips, 134 pixels 2010.
    void dockingCheck_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("docked");

        QTest::newRow("133 right") << QPoint(133, 0) << true;
        QTest::newRow("134 right") << QPoint(134, 0) << false;
        QTest::newRow("133 left") << QPoint(-133, 0) << true;
        QTest::newRow("134 left") << QPoint(-134, 0) << false;
        QTest::newRow("133 below") << QPoint(0, 133) << true;
        QTest::newRow("134 below") << QPoint(0, 134) << false;
        QTest::newRow("133 above") << QPoint(0, -133) << true;
        QTest::newRow("134 above") << QPoint(0, -134) << false;
        QTest::newRow("far on both") << QPoint(400, 300) << false;
    }

    void dockingCheck()
    {
        QFETCH(QPoint, offset);
        QFETCH(bool, docked);

        w->chkPL->click();
        placeSetup(offset);
        const QPoint corner = s->pos();
        // Called directly, with no events processed between the move and the checks, so the result
        // comes from this call and not from the timer.
        w->trackPLWin();
        QCOMPARE(s->windowTitle(), docked ? u"   Playlist"_s : u"   Playlist Window"_s);
        QCOMPARE(s->pos(), docked ? belowPlayer() : corner);
    }

    void followsMovedPlayer()
    {
        w->chkPL->click();
        // The window docked 80 pixels below the player is now 60 to its left and 40 below its top,
        // 900 and 600 twips, which is near enough to be docked again.
        w->move(w->pos() + QPoint(60, 40));
        QTRY_COMPARE(s->pos(), belowPlayer());
        QCOMPARE(s->windowTitle(), u"   Playlist"_s);

        // A floating window is caught again once the player comes near it.
        placeSetup(QPoint(300, 0));
        QTRY_COMPARE(s->windowTitle(), u"   Playlist Window"_s);
        // Puts the player 100 pixels, or 1500 twips, above and to the left of the floating window,
        // within the limit on both axes.
        w->move(s->pos() - QPoint(100, 100));
        QTRY_COMPARE(s->pos(), belowPlayer());
        QCOMPARE(s->windowTitle(), u"   Playlist"_s);
    }

    void toggleOffAndOnAgain()
    {
        w->chkPL->click();
        // No events are processed between the two clicks, so this one arrives while the slide is
        // still under way, and it has to stop the tracking too.
        w->chkPL->click();
        QVERIFY(!w->chkPL->isChecked());
        QVERIFY(!s->isVisible());
        QVERIFY(!s->PLOnly);
        QVERIFY(!w->tmrTrackPLWin->isActive());
        w->chkPL->click();
        QVERIFY(s->isVisible());
        QCOMPARE(s->pos(), belowPlayer());
        QTRY_COMPARE(s->frameGeometry().height(), twips(3550));
    }

    void settingTheToggleRunsItsHandler()
    {
        w->setPlToggle(true);
        QVERIFY(w->plToggle());
        QVERIFY(s->isVisible());
        // Begins once the window is open, so a second run of the handler that resized it would be
        // logged.
        HeightLog log(s);
        // The same value again is no change, so nothing runs.
        w->setPlToggle(true);
        QVERIFY(log.heights.isEmpty());
        w->setPlToggle(false);
        QVERIFY(!s->isVisible());
        QVERIFY(!s->PLOnly);
    }

    void switchedOffDuringTheSlide()
    {
        // Armed before the click so that it fires during the slide, which
        // toggleOnSlidesOpenBelowPlayer() expects to last at least 40 ms.
        QTimer::singleShot(15, w->chkPL, &QPushButton::click);
        w->chkPL->click();
        QVERIFY(w->slidePL->state() == QAbstractAnimation::Running);
        QTRY_VERIFY(!w->chkPL->isChecked());
        // Leaves time for a late step of the slide, which must not bring the window back.
        QTest::qWait(60);
        QVERIFY(w->slidePL->state() == QAbstractAnimation::Stopped);
        QVERIFY(!s->isVisible());
        QVERIFY(!s->PLOnly);
    }

    void pausedWhileSettingsDialogOpen()
    {
        w->chkPL->click();
        const QPoint docked = s->pos();
        QString captionInside;
        QPoint placeInside;
        // Both flags start at the failing value, so the test cannot pass if the callback never
        // runs.
        bool movedInside = true;
        bool trackingInside = true;
        // Has to be set up before cmdSet is clicked: that click returns only after the dialog has
        // closed, which the callback brings about through cmdOK.
        onNextModal(this, [&](QWidget* modal) {
            QCOMPARE(modal, s);
            QCOMPARE(s->borderStyle(), frmSetup::DialogBorder);
            trackingInside = w->tmrTrackPLWin->isActive();
            captionInside = s->windowTitle();
            placeInside = s->pos();
            // Tries the tracking both ways, by a direct call and by 30 ms in which a timer could
            // fire; neither may move or rename the open dialog.
            w->trackPLWin();
            QTest::qWait(30);
            movedInside = s->pos() != placeInside || s->windowTitle() != captionInside;
            s->cmdOK->click();
        });
        w->cmdSet->click();
        QCOMPARE(captionInside, u"Settings"_s);
        QVERIFY(!movedInside);
        QVERIFY(!trackingInside);
        QVERIFY(w->chkPL->isChecked());
        QVERIFY(s->PLOnly);
        QVERIFY(s->isVisible());
        QCOMPARE(s->pos(), docked);
        // After the dialog the playlist window is 3600 twips high, not the 3550 at which the slide
        // ends.
        QCOMPARE(s->frameGeometry().height(), twips(3600));
        QTRY_COMPARE(s->windowTitle(), u"   Playlist"_s);
    }

    void escInDockedWindowReleasesToggle()
    {
        w->chkPL->click();
        // Esc has to leave the same state as a second click on PL: toggle released, window hidden,
        // tracking stopped.
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!w->chkPL->isChecked());
        QVERIFY(!s->isVisible());
        QVERIFY(!s->PLOnly);
        QVERIFY(!w->tmrTrackPLWin->isActive());
    }
};

QTEST_MAIN(TestDocking)
#include "tst_docking.moc"
