/*
 * Plays a track against a simulated clock in the player window and counts, through event filters,
 * the paints and layouts it causes and how often the position is asked for. play() builds the
 * scene, lets it settle, zeroes the counters and steps through 10 s; two tests compare the tallies
 * it returns. The other two leave the player out: one checks a bar's repainted region against its
 * changed pixels, the other feeds answers to a PositionEstimate by hand.
 */
#include "ClockedPlayer.h"
#include "FakeClock.h"
#include "SequencerFakes.h"
#include "TimedSpeech.h"

#include "locations/EntryFolder.h"
#include "platform/PositionEstimate.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "ui/PositionBar.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QSlider>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr double trackLength = 600;

// Asks its clocked position the way the media player asks its pipeline: only when the
// estimate between answers is due. Counts the asks.
class EstimatingPlayer : public ClockedPlayer
{
public:
    using ClockedPlayer::ClockedPlayer;
    // Forgets the answers from before, so the first position asked after a start goes to the
    // clocked player.
    bool Play() override
    {
        estimate.reset();
        return ClockedPlayer::Play();
    }
    double CurrentPosition() const override
    {
        // Out of play the position is passed straight through, neither estimated nor counted.
        if (PlayState() != Playing)
            return ClockedPlayer::CurrentPosition();
        if (!estimate.due(clock.t))
            return estimate.at(clock.t);
        ++asked;
        const double answer = ClockedPlayer::CurrentPosition();
        estimate.answered(answer, clock.t);
        return answer;
    }

    mutable PositionEstimate estimate;
    mutable int asked = 0;
};

// Counts the paints of every widget of the window.
class PaintCounter : public QObject
{
public:
    // Only watches: returning false lets the widget handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[watched];
        if (e->type() == QEvent::LayoutRequest)
            ++layouts;
        return false;
    }
    int others(const QObject* except) const
    {
        int n = 0;
        for (auto it = paints.cbegin(); it != paints.cend(); ++it)
            n += it.key() == except ? 0 : it.value();
        return n;
    }

    QHash<const QObject*, int> paints;
    int layouts = 0;
};

// The region of every paint of the widget it watches.
class RegionRecorder : public QObject
{
public:
    // Unites the regions, so a spot painted twice counts once. They are in the widget's own
    // logical coordinates.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

    QRegion region;
};

struct Playing
{
    int displayPaints = 0;
    int barPaints = 0;
    int barPixels = 0;
    int otherPaints = 0;
    int layouts = 0;
    int textChanges = 0;
    int positionQueries = 0;
    // The scroll position at every simulated 50 ms.
    QList<int> scroll;
};

// 10 s of a long, unannounced track, after a second to settle.
Playing play(bool minimised)
{
    // Declared first because the player, the speech and the sequencer are built on it: locals are
    // destroyed in reverse order, so it outlives them.
    FakeClock clock;
    EstimatingPlayer mp1{clock};
    TimedSpeech spk{clock};
    ShowState s;
    FakePlaylist playlist;
    FakeValues values;
    EntryFolder folder{QDir::currentPath()};
    frmMain w{mp1};
    Sequencer seq{s, mp1, spk, w, clock};
    seq.attach(playlist, values, folder);
    playlist.add(u"The Long Name Band - A Title Long Enough To Scroll"_s, u"/m/long.mp3"_s);
    playlist.unannounced << 0;
    mp1.lengths[u"/m/long.mp3"_s] = trackLength;

    w.show();
    // A minimised window is not waited for, as it is not exposed. If the normal one does not
    // appear in time, the zeroed result makes the callers' checks fail.
    if (minimised)
        w.showMinimized();
    else if (!QTest::qWaitForWindowExposed(&w))
        return {};
    PaintCounter counter;
    // findChildren() reaches every descendant but not the window itself, which gets the filter
    // separately below.
    for (QWidget* widget : w.findChildren<QWidget*>())
        widget->installEventFilter(&counter);
    w.installEventFilter(&counter);

    seq.Play();
    // The settling second: what the start of the track paints, lays out and asks is dropped below,
    // leaving only steady scrolling in the counts.
    clock.advance(1);
    QApplication::processEvents();
    counter.paints.clear();
    counter.layouts = 0;
    mp1.asked = 0;
    // Ignores the thumb's own size, which is enough because only the difference between two
    // results is used.
    const auto thumb = [&w] {
        return QStyle::sliderPositionFromValue(w.positionBar->minimum(), w.positionBar->maximum(),
                                               w.positionBar->value(), w.positionBar->width());
    };
    const int thumbFrom = thumb();

    Playing seen;
    QString shown = w.lblFile->text();
    // 200 steps of 0.05 s make the 10 s. Events are processed in each step, because several text
    // changes would otherwise merge into one paint and the counts would no longer match.
    for (int step = 0; step < 200; ++step) {
        clock.advance(0.05);
        QApplication::processEvents();
        if (w.lblFile->text() != std::exchange(shown, w.lblFile->text()))
            ++seen.textChanges;
        seen.scroll << s.c();
    }
    seen.displayPaints = counter.paints.value(w.lblFile);
    seen.barPaints = counter.paints.value(w.positionBar);
    seen.otherPaints = counter.others(w.lblFile) - seen.barPaints;
    seen.layouts = counter.layouts;
    seen.positionQueries = mp1.asked;
    seen.barPixels = thumb() - thumbFrom;
    return seen;
}

} // namespace

class TestDisplayPaints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A scroll step repaints the display alone, once, and the position bar when its thumb
    // moves, and lays out nothing; the pipeline is asked about once a second.
    void scrollStepsPaintTheDisplayOnly()
    {
        const Playing seen = play(false);
        // Proves that the text did scroll; without this floor the next comparison would also hold
        // for no changes and no paints.
        QVERIFY2(seen.textChanges >= 45, qPrintable(QString::number(seen.textChanges)));
        QCOMPARE(seen.displayPaints, seen.textChanges);
        QCOMPARE(seen.otherPaints, 0);
        QCOMPARE(seen.layouts, 0);
        // The position bar follows the steps, drawn only when its thumb moves.
        QVERIFY2(seen.barPixels > 0 && seen.barPaints <= seen.barPixels,
                 qPrintable(u"%1 paints, %2 pixels"_s.arg(seen.barPaints).arg(seen.barPixels)));
        // One ask for each new second gives about 10, and the bounds leave some room around that.
        // Asking at every step would give 200.
        QVERIFY2(seen.positionQueries >= 9 && seen.positionQueries <= 20,
                 qPrintable(QString::number(seen.positionQueries)));
    }

    // Minimised, nothing is drawn, and the show scrolls on the same beat.
    void minimisedPaintsNothing()
    {
        const Playing shown = play(false);
        const Playing minimised = play(true);
        QCOMPARE(minimised.displayPaints + minimised.barPaints + minimised.otherPaints, 0);
        QCOMPARE(minimised.textChanges, shown.textChanges);
        // Compares all 200 samples, so the beat has to match step by step and not just in the
        // number of changes.
        QCOMPARE(minimised.scroll, shown.scroll);
    }

    // The bar below spreads 80000 units over 410 pixels, about 195 to a pixel, so a step of 200
    // moves the thumb by one: 30000 lies at 154 and 30200 at 155.
    void barRepaintsWhatChanged_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("a pixel on") << 30000 << 30200;
        QTest::newRow("a stretch on") << 30000 << 36000;
        QTest::newRow("from the start") << 0 << 200;
        QTest::newRow("back to the start") << 40000 << 0;
        QTest::newRow("to the end") << 79800 << 80000;
    }

    // A move of the thumb repaints at least every pixel that looks different, and no more
    // of the bar than the stretch the thumb moved over.
    void barRepaintsWhatChanged()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QWidget window;
        window.resize(420, 40);
        PositionBar bar(&window);
        bar.setGeometry(5, 10, 410, 30);
        bar.setRange(0, 80000);
        bar.setValue(from);
        QPixmap behind(bar.size());
        behind.fill(Qt::white);
        bar.setBackdrop(behind);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        const QImage before = bar.grab().toImage();

        RegionRecorder painted;
        bar.installEventFilter(&painted);
        bar.setValue(to);
        QApplication::processEvents();
        // grab() sends the bar a paint event of its own, so the recorder goes on after the first
        // grab and comes off before the second; otherwise its region would cover the whole bar.
        bar.removeEventFilter(&painted);
        const QImage after = bar.grab().toImage();

        QVERIFY(before != after);
        // The grabs are in device pixels, the region in logical ones: at a ratio of 2, image pixel
        // (301, 20) is looked up at (150, 10).
        const qreal ratio = after.devicePixelRatio();
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    QVERIFY2(painted.region.contains(QPoint(int(x / ratio), int(y / ratio))),
                             qPrintable(u"(%1, %2) changed, not repainted"_s.arg(x).arg(y)));
        const int moved = std::abs(QStyle::sliderPositionFromValue(0, 80000, to, bar.width()) -
                                   QStyle::sliderPositionFromValue(0, 80000, from, bar.width()));
        // The 40 pixels allow for the extent of the thumb itself. From 30000 to 36000 it goes from
        // 154 to 185, so moved is 31 and at most 71 pixels of width may be repainted.
        QVERIFY2(painted.region.boundingRect().width() <= moved + 40,
                 qPrintable(u"%1 pixels repainted for %2 moved"_s
                                .arg(painted.region.boundingRect().width())
                                .arg(moved)));
    }

    // Between answers the estimate runs with the clock; a new second, or a stream seen held
    // up, is asked again.
    void estimateAsksAtNewSeconds_data()
    {
        QTest::addColumn<QList<double>>("answers");
        QTest::addColumn<double>("now");
        QTest::addColumn<bool>("due");
        QTest::addColumn<double>("estimate");
        // answers: position, time pairs.
        QTest::newRow("nothing known") << QList<double>{} << 0.0 << true << 0.0;
        // A single answer does not show whether the stream is running, so the estimate stays at
        // 3.2 and the next ask is due.
        QTest::newRow("one answer") << QList<double>{3.2, 10} << 10.1 << true << 3.2;
        // 0.5 s after the last answer the estimate is 3.4 + 0.5 = 3.9, still in second 3. At 10.8
        // it reaches 4.0, so the next row is due.
        QTest::newRow("running, same second")
            << QList<double>{3.2, 10, 3.4, 10.2} << 10.7 << false << 3.9;
        QTest::newRow("running, next second")
            << QList<double>{3.2, 10, 3.4, 10.2} << 10.8 << true << 4.0;
        QTest::newRow("held up") << QList<double>{3.4, 10, 3.4, 10.2} << 10.3 << true << 3.4;
    }
    void estimateAsksAtNewSeconds()
    {
        QFETCH(QList<double>, answers);
        QFETCH(double, now);
        QFETCH(bool, due);
        QFETCH(double, estimate);
        PositionEstimate e;
        for (qsizetype k = 0; k + 1 < answers.size(); k += 2)
            e.answered(answers[k], answers[k + 1]);
        QCOMPARE(e.due(now), due);
        QVERIFY(qAbs(e.at(now) - estimate) < 1e-9);
        // Makes an ask due whatever was known before, even in the row that was not due above.
        e.reset();
        QVERIFY(e.due(now));
    }
};

QTEST_MAIN(TestDisplayPaints)
#include "tst_displaypaints.moc"
