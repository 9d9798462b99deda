/*
 * Checks how the player's display text is cut, padded, scrolled and dragged, how the fade-up
 * volumes are computed, and how the current entry index moves, all without a clock, a window or a
 * media player. The table-driven tests come in pairs: Qt Test calls the _data method first and
 * then runs the test of the same name once for each row, with QFETCH reading the columns. The
 * other tests create their own ShowState and call it in the order a user would, so no state passes
 * from one test to the next.
 */
#include "player/DisplayDrag.h"
#include "player/DisplayLine.h"
#include "player/FadeUp.h"
#include "player/ShowState.h"

#include <QTest>

class TestDisplayRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void line_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("c");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cAfter");

        // The index counts from 0 and the number shown from 1. Two blanks close the text, so "3.
        // Song" makes 9 characters here.
        const QString short9 = DisplayLine::trackText(2, u"Song"_qs);
        // The text part of a line is 18 characters wide: 7 characters of "3. Song" and 11 blanks,
        // then 8 for the time. The 83.7 seconds are cut to 01:23, not rounded.
        QTest::newRow("short text padded")
            << short9 << 5 << 83.7 << u"3. Song"_qs + QString(11, u' ') + u" (01:23)" << 5;
        // 17 characters, two blanks and an x make 20. A text of that length is still cut to its
        // first 18 characters.
        QTest::newRow("exactly 20 loses its closing blanks")
            << u"1. Sixteen chars!  "_qs + u'x' << 1 << 0.0
            << u"1. Sixteen chars! "_qs + u" (00:00)" << 1;
        const QString text21 = u"123456789012345678901"_qs;
        // c counts from 1: characters 4 to 21 are just the 18 that fit, so nothing wraps yet.
        QTest::newRow("21 scrolls") << text21 << 4 << 0.0 << u"456789012345678901 (00:00)"_qs << 4;
        const QString text30 = u"abcdefghijklmnopqrstuvwxyz0123"_qs;
        // From the 14th character on, 17 are left (n to z and 0123), so the 18th place is filled
        // from the start of the text.
        QTest::newRow("wraps to the start")
            << text30 << 14 << 0.0 << u"nopqrstuvwxyz0123a (00:00)"_qs << 14;
        QTest::newRow("c 0 taken as 1")
            << text30 << 0 << 0.0 << u"abcdefghijklmnopqr (00:00)"_qs << 1;
        QTest::newRow("c past the end taken as 1")
            << text30 << 31 << 0.0 << u"abcdefghijklmnopqr (00:00)"_qs << 1;
        // The last valid c shows one character of the end and 17 of the start. 59.99 seconds must
        // not turn into 01:00.
        QTest::newRow("c at the end")
            << text30 << 30 << 59.99 << u"3abcdefghijklmnopq (00:59)"_qs << 30;
        // Minutes are not carried into hours, so 6000 seconds widen the time part by one digit.
        QTest::newRow("minutes of three digits")
            << short9 << 1 << 6000.5 << u"3. Song"_qs + QString(11, u' ') + u" (100:00)" << 1;
    }

    void line()
    {
        QFETCH(QString, text);
        QFETCH(int, c);
        QFETCH(double, position);
        QFETCH(QString, expected);
        QFETCH(int, cAfter);
        // line() takes c by reference and writes back the value it used, which is why cAfter is
        // compared as well. A c outside 1 to the text length comes back as 1.
        QCOMPARE(DisplayLine::line(text, c, position), expected);
        QCOMPARE(c, cAfter);
    }

    // Cells as a monospaced display draws them: wide characters take two.
    void fitted_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin stays as it is")
            << u"1. Kraftwerk - Das (01:23)"_qs << u"1. Kraftwerk - Das (01:23)"_qs;
        // The time takes 8 of the 26 cells and "1. 周杰伦 - " takes 12, which leaves 6 cells, or
        // three wide characters.
        QTest::newRow("CJK loses characters, not the time")
            << u"1. 周杰伦 - 晴天晴天晴天晴天 (01:23)"_qs << u"1. 周杰伦 - 晴天晴 (01:23)"_qs;
        // After 3 cells for the number and 8 for the time, 15 are left: seven ideographs use 14,
        // and the odd cell stays empty rather than holding half a character.
        QTest::newRow("surrogate pairs stay whole")
            << u"1. 𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈 (01:23)"_qs << u"1. 𠀀𠀁𠀂𠀃𠀄𠀅𠀆 (01:23)"_qs;
        QTest::newRow("no time part") << u"(stopped)"_qs << u"(stopped)"_qs;
    }
    void fitted()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        const auto cells = [](const QString& t) {
            int n = 0;
            // Counting over UCS-4 makes a surrogate pair one wide character of two cells. Counted
            // by QChar, each half would add two.
            for (const char32_t c : t.toUcs4())
                n += c >= 0x1100 ? 2 : 1;
            return n;
        };
        QCOMPARE(DisplayLine::fitted(line, 26, cells), shown);
    }

    // Which characters the display may measure and draw one by one.
    void standsAlone_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<bool>("alone");
        QTest::newRow("Latin") << QChar(u'a') << true;
        QTest::newRow("accented") << QChar(u'\u00e9') << true;
        // A combining mark is drawn onto the character before it, so it has no place of its own.
        QTest::newRow("combining accent") << QChar(u'\u0301') << false;
        QTest::newRow("Hebrew") << QChar(u'\u05d0') << false;
        QTest::newRow("Arabic") << QChar(u'\u0628') << false;
        QTest::newRow("Chinese") << QChar(u'\u4e2d') << false;
        // One QChar holds 16 bits, so an emoji outside that range arrives as two halves, neither
        // of which can be drawn alone.
        QTest::newRow("half of an emoji") << QChar(u'\xd83d') << false;
    }
    void standsAlone()
    {
        QFETCH(QChar, c);
        QFETCH(bool, alone);
        QCOMPARE(DisplayLine::standsAlone(c), alone);
    }

    void fadeUp_data()
    {
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("time");
        QTest::addColumn<long>("lowered");
        QTest::addColumn<int>("count");
        QTest::addColumn<long>("second");
        QTest::addColumn<long>("last");

        // The series starts at -1300 and rises by 123: ten steps give -70, and an eleventh would
        // pass 0, so it ends there with 11 values.
        QTest::newRow("defaults") << 13.0 << 1.0 << -1300L << 11 << -1177L << -70L;
        // The step shrinks as the time grows: 200 at 0, 123 at 1 and 46 at 2, that is 77 less for
        // each unit. At the bound of 2.5 this gives 7.5, rounded to 8.
        QTest::newRow("F 0") << 13.0 << 0.0 << -1300L << 7 << -1100L << -100L;
        QTest::newRow("F 2") << 13.0 << 2.0 << -1300L << 29 << -1254L << -12L;
        QTest::newRow("G 0") << 0.0 << 1.0 << 0L << 1 << 0L << 0L;
        // Each value is rounded from the exact start, not from the rounded one: -1234.5 + 123 =
        // -1111.5 becomes -1112, whereas -1234 + 123 would give -1111.
        QTest::newRow("half rounds to even") << 12.345 << 1.0 << -1234L << 11 << -1112L << -4L;
        // 2.6 s and more would never end or never rise: the time is bounded at 2.5 s.
        QTest::newRow("F 2.6 bounded") << 13.0 << 2.6 << -1300L << 163 << -1292L << -4L;
        QTest::newRow("F 100 bounded") << 13.0 << 100.0 << -1300L << 163 << -1292L << -4L;
        QTest::newRow("negative F bounded at 0") << 13.0 << -50.0 << -1300L << 7 << -1100L << -100L;
        QTest::newRow("huge gain bounded") << 1e300 << 1.0 << -10000L << 82 << -9877L << -37L;
    }

    void fadeUp()
    {
        QFETCH(double, gain);
        QFETCH(double, time);
        QFETCH(long, lowered);
        QFETCH(int, count);
        QFETCH(long, second);
        QFETCH(long, last);
        QCOMPARE(FadeUp::loweredVolume(gain), lowered);
        const QList<long> series = FadeUp::series(gain, time);
        QCOMPARE(series.size(), count);
        QCOMPARE(series.first(), lowered);
        // A series of one value has no second, so value() falls back to the first. The "G 0" row
        // relies on this.
        QCOMPARE(series.value(1, series.first()), second);
        QCOMPARE(series.last(), last);
    }

    // A negative gain would start the series at +300, already above 0. It has a test of its own
    // because first() and last() need a list that is not empty.
    void fadeUpAboveZeroIsEmpty() { QVERIFY(FadeUp::series(-3.0, 1.0).isEmpty()); }

    void drag_data()
    {
        QTest::addColumn<int>("oldC");
        QTest::addColumn<double>("dx");
        QTest::addColumn<int>("expected");

        QTest::newRow("150 right") << 5 << 150.0 << 4;
        // 150 units make one character, and dragging right moves the text back: 5 - 6 = -1, which
        // wraps in a text of 30 to 29.
        QTest::newRow("900 right wraps") << 5 << 900.0 << 29;
        QTest::newRow("300 left") << 5 << -300.0 << 7;
        // Halves round to even: 75 / 150 = 0.5 gives 0, 225 / 150 = 1.5 gives 2, and 375 / 150 =
        // 2.5 gives 2 as well.
        QTest::newRow("75 is d 0") << 5 << 75.0 << 5;
        QTest::newRow("76 is d 1") << 5 << 76.0 << 4;
        QTest::newRow("225 is d 2") << 5 << 225.0 << 3;
        QTest::newRow("375 is d 2") << 5 << 375.0 << 3;
        QTest::newRow("far left wraps") << 5 << -4500.0 << 5;
    }

    void drag()
    {
        QFETCH(int, oldC);
        QFETCH(double, dx);
        QFETCH(int, expected);
        QCOMPARE(DisplayDrag::draggedPosition(oldC, dx, 30), expected);
    }

    void dragHandlers()
    {
        ShowState s;
        s.showText(QString(30, u'x'));
        s.restartScroll(5);
        s.holdDisplay(1000.5);
        QVERIFY(s.si());
        // Holding the display shortens the refresh interval so that the text follows the mouse.
        // Releasing it brings back 0.2.
        QCOMPARE(s.RefTime(), 0.01);
        QCOMPARE(s.OldC(), 5);
        QCOMPARE(s.OldX(), 1000);
        // Only the left button on its own drags. The right button, or both together, leaves c as
        // it was.
        s.dragDisplay(1150, Qt::RightButton);
        QCOMPARE(s.c(), 5);
        s.dragDisplay(1150, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(s.c(), 5);
        s.dragDisplay(1150, Qt::LeftButton);
        QCOMPARE(s.c(), 4);
        // Moves count from the anchor of the press, not from the previous move.
        s.dragDisplay(1300, Qt::LeftButton);
        // 1300 - 1000 = 300 units are two characters, taken from the held c of 5.
        QCOMPARE(s.c(), 3);
        // A held display does not scroll by itself.
        s.scrollStep();
        QCOMPARE(s.c(), 3);
        s.releaseDisplay();
        QVERIFY(!s.si());
        QCOMPARE(s.RefTime(), 0.2);
        s.scrollStep();
        QCOMPARE(s.c(), 4);
    }

    // No text has been shown, so there is no length to wrap by, and a move worth four characters
    // must leave c alone.
    void dragBeforeFirstTrackChangesNothing()
    {
        ShowState s;
        s.restartScroll(3);
        s.holdDisplay(0);
        s.dragDisplay(600, Qt::LeftButton);
        QCOMPARE(s.c(), 3);
    }

    // Stop steps back so that Play starts the stopped entry again; a move of the running
    // order takes i along with its entry.
    void entryOperations()
    {
        ShowState s;
        QCOMPARE(s.i(), -1);
        s.stopped();
        QCOMPARE(s.i(), -1);
        QVERIFY(s.stopit());
        s.playRequested();
        QVERIFY(!s.stopit());
        // Picking sets i to the entry before the wanted one, since nextEntry() steps forward
        // before an entry is played.
        s.pickEntry(4);
        QCOMPARE(s.i(), 3);
        s.nextEntry();
        s.stopped();
        QCOMPARE(s.i(), 3);
        s.entryMoved(3, 0);
        QCOMPARE(s.i(), 0);
        // Entry 2 moves in front of the current entry 0, which is pushed down to 1 although it was
        // not the one moved.
        s.entryMoved(2, 0);
        QCOMPARE(s.i(), 1);
        s.listEnded();
        QCOMPARE(s.i(), -1);
    }
};

QTEST_GUILESS_MAIN(TestDisplayRules)
#include "tst_displayrules.moc"
