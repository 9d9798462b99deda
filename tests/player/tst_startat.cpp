/*
 * Checks the timed start of a show: reading the time typed in, finding the next moment the clock
 * shows it, wording the countdown, and waiting for it. The first three are tables over the plain
 * functions of StartAt. The waiting tests drive a StartWaiter with a fake clock whose wall time
 * can be set apart from its timers, which lets them act out a suspend or a clock set back.
 * Daylight saving changes are covered for both the calculation and the wait.
 */
#include "FakeClock.h"

#include "player/StartAt.h"
#include "player/StartWaiter.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QTimeZone berlin()
{
    return QTimeZone("Europe/Berlin");
}

// Names the zone outright, so the rows do not depend on the zone of the machine that runs them.
QDateTime inBerlin(QDate day, QTime time)
{
    return {day, time, berlin()};
}

// A waiter on a fake clock, with what it showed and how often it started the show.
struct Waiting
{
    // The clock is declared before the waiter that is built on it, and the wall time is set here
    // before a test calls wait().
    explicit Waiting(const QDateTime& wallNow) { clock.setWallTime(wallNow); }

    FakeClock clock;
    QStringList shown;
    int starts = 0;
    QDateTime startedAt;
    StartWaiter waiter{clock, [this](const QString& text) { shown.append(text); },
                       [this] {
                           ++starts;
                           startedAt = clock.wallTime();
                       }};
};

} // namespace

class TestStartAt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An invalid QTime as the expected value means that the text must be refused. Midnight,
    // QTime(0, 0), is valid and has to be told apart from it.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("HH:MM") << u"20:15"_s << QTime(20, 15);
        QTest::newRow("midnight") << u"00:00"_s << QTime(0, 0);
        QTest::newRow("last minute") << u"23:59"_s << QTime(23, 59);
        QTest::newRow("one-digit hour") << u"7:05"_s << QTime(7, 5);
        QTest::newRow("blanks around") << u" 08:30 "_s << QTime(8, 30);
        QTest::newRow("hour 24") << u"24:00"_s << QTime();
        QTest::newRow("minute 60") << u"12:60"_s << QTime();
        // The hour may have one digit, as in 7:05, but the minute needs two.
        QTest::newRow("one-digit minute") << u"12:5"_s << QTime();
        QTest::newRow("seconds") << u"12:00:00"_s << QTime();
        QTest::newRow("no colon") << u"1200"_s << QTime();
        QTest::newRow("words") << u"noon"_s << QTime();
        QTest::newRow("empty") << QString() << QTime();
        QTest::newRow("am/pm") << u"8:30 pm"_s << QTime();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        const std::optional<QTime> parsed = StartAt::parse(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(*parsed, expected);
    }

    void next_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2024, 6, 12);
        QTest::newRow("later today")
            << inBerlin(day, QTime(18, 0)) << QTime(20, 15) << inBerlin(day, QTime(20, 15));
        QTest::newRow("passed: tomorrow") << inBerlin(day, QTime(21, 0)) << QTime(20, 15)
                                          << inBerlin(day.addDays(1), QTime(20, 15));
        // The result must lie strictly after now, so a time that is just being reached means a
        // full day's wait.
        QTest::newRow("now exactly: tomorrow") << inBerlin(day, QTime(20, 15)) << QTime(20, 15)
                                               << inBerlin(day.addDays(1), QTime(20, 15));
        QTest::newRow("a second before")
            << inBerlin(day, QTime(20, 14, 59)) << QTime(20, 15) << inBerlin(day, QTime(20, 15));
        QTest::newRow("past midnight") << inBerlin(day, QTime(23, 30)) << QTime(0, 30)
                                       << inBerlin(day.addDays(1), QTime(0, 30));
        // Clocks go forward at 02:00 on 31 March 2024 and back at 03:00 on 27 October.
        QTest::newRow("over the spring change")
            << inBerlin(QDate(2024, 3, 30), QTime(22, 0)) << QTime(9, 0)
            << QDateTime(QDate(2024, 3, 31), QTime(7, 0), QTimeZone::utc());
        // The expected instants are in UTC to pin them down: after the change Berlin is one hour
        // ahead, so 09:00 there is 08:00 UTC.
        QTest::newRow("over the autumn change")
            << inBerlin(QDate(2024, 10, 26), QTime(22, 0)) << QTime(9, 0)
            << QDateTime(QDate(2024, 10, 27), QTime(8, 0), QTimeZone::utc());
        // 02:30 does not exist on this day, as the clock goes from 02:00 to 03:00. The start falls
        // on the skip itself, which is 01:00 UTC.
        QTest::newRow("skipped in spring: at the skip")
            << inBerlin(QDate(2024, 3, 31), QTime(1, 0)) << QTime(2, 30)
            << QDateTime(QDate(2024, 3, 31), QTime(1, 0), QTimeZone::utc());
        // 02:30 comes twice this night, at 00:30 UTC in summer time and at 01:30 UTC in winter
        // time.
        QTest::newRow("twice in autumn: the first")
            << inBerlin(QDate(2024, 10, 27), QTime(1, 0)) << QTime(2, 30)
            << QDateTime(QDate(2024, 10, 27), QTime(0, 30), QTimeZone::utc());
        // Now is 02:45 in summer time, between the two. It is built from UTC because the local
        // reading alone would fit two instants.
        QTest::newRow("twice in autumn, the first passed: the second")
            << QDateTime(QDate(2024, 10, 27), QTime(0, 45), QTimeZone::utc()).toTimeZone(berlin())
            << QTime(2, 30) << QDateTime(QDate(2024, 10, 27), QTime(1, 30), QTimeZone::utc());
        QTest::newRow("UTC") << QDateTime(day, QTime(10, 0), QTimeZone::utc()) << QTime(9, 0)
                             << QDateTime(day.addDays(1), QTime(9, 0), QTimeZone::utc());
    }
    void next()
    {
        QFETCH(QDateTime, now);
        QFETCH(QTime, at);
        QFETCH(QDateTime, expected);
        const QDateTime start = StartAt::next(now, at);
        QCOMPARE(start.toUTC(), expected.toUTC());
        QVERIFY(start > now);
    }

    // The local time as TZ gives it, as the program's wall clock reads it.
    void nextInLocalTime()
    {
        // The zone is changed for the whole process, so the old value is kept to be put back.
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        // Clocks go forward at 02:00 on 10 March 2024.
        const QDateTime now(QDate(2024, 3, 9), QTime(23, 0), Qt::LocalTime);
        const QDateTime start = StartAt::next(now, QTime(8, 0));
        // Restored before the check, since a failing QCOMPARE leaves the function at once. A null
        // value means the variable was not set, and it is removed again instead of being set to
        // empty.
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        // After the change New York is four hours behind UTC, so 08:00 there is 12:00 UTC.
        QCOMPARE(start.toUTC(), QDateTime(QDate(2024, 3, 10), QTime(12, 0), QTimeZone::utc()));
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("minutes") << qint64(754'000) << u"starts in 12:34"_s;
        // 753.001 s counts as 754 s, which is 12:34. Rounding up keeps 00:00 from showing while
        // there is still time left.
        QTest::newRow("part of a second up") << qint64(753'001) << u"starts in 12:34"_s;
        QTest::newRow("last second") << qint64(400) << u"starts in 00:01"_s;
        QTest::newRow("under an hour") << qint64(3'599'000) << u"starts in 59:59"_s;
        // From one hour on the hours appear, without a leading zero.
        QTest::newRow("an hour") << qint64(3'600'000) << u"starts in 1:00:00"_s;
        QTest::newRow("hours") << qint64(((13 * 60 + 5) * 60 + 9) * 1000)
                               << u"starts in 13:05:09"_s;
        QTest::newRow("none") << qint64(0) << u"starts in 00:00"_s;
    }
    void countdown()
    {
        QFETCH(qint64, msecs);
        QFETCH(QString, expected);
        QCOMPARE(StartAt::countdown(msecs), expected);
    }

    void startsAtTheSetTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2024, 6, 12);
        QTest::newRow("today") << inBerlin(day, QTime(20, 10, 0, 300)) << QTime(20, 15)
                               << inBerlin(day, QTime(20, 15));
        QTest::newRow("tomorrow") << inBerlin(day, QTime(20, 30)) << QTime(20, 15)
                                  << inBerlin(day.addDays(1), QTime(20, 15));
        QTest::newRow("across the spring change")
            << inBerlin(QDate(2024, 3, 30), QTime(23, 0)) << QTime(9, 0)
            << inBerlin(QDate(2024, 3, 31), QTime(9, 0));
    }
    void startsAtTheSetTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QTime, at);
        QFETCH(QDateTime, expected);
        Waiting w(now);
        w.waiter.wait(at);
        QVERIFY(w.waiter.waiting());
        QCOMPARE(w.waiter.startsAt(), expected);
        // Real time between the two instants, not the difference of the clock readings: across the
        // spring change 23:00 to 09:00 is 9 hours, not 10.
        const double wait = static_cast<double>(now.msecsTo(expected)) / 1000.0;
        w.clock.advance(wait - 0.5);
        QCOMPARE(w.starts, 0);
        QCOMPARE(w.shown.last(), u"starts in 00:01"_s);
        w.clock.advance(0.5);
        QCOMPARE(w.starts, 1);
        QCOMPARE(w.startedAt, expected);
        QVERIFY(!w.waiter.waiting());
        // Three more days pass the same time of day again. The waiter starts the show once, and no
        // timer may be left on the clock.
        w.clock.advance(3 * 86400);
        QCOMPARE(w.starts, 1);
        QCOMPARE(w.clock.pending(), std::size_t(0));
    }

    void countsDownEachSecond()
    {
        // 2.75 s before the start, which reads 00:03 when rounded up. After 2.5 s each of the
        // three texts has been shown once, and the last 0.25 s brings the start.
        Waiting w(inBerlin(QDate(2024, 6, 12), QTime(20, 14, 57, 250)));
        w.waiter.wait(QTime(20, 15));
        w.clock.advance(2.5);
        QCOMPARE(w.shown,
                 QStringList({u"starts in 00:03"_s, u"starts in 00:02"_s, u"starts in 00:01"_s}));
        w.clock.advance(0.25);
        QCOMPARE(w.starts, 1);
    }

    // A suspend stops the monotonic clock's timers while the wall clock goes on: the first tick
    // after it sees the time has come.
    void wallClockJumpsAhead_data()
    {
        // The wait is from 20:00 to 20:15. Ten seconds in, a jump of 3600 s lands at 21:00:10,
        // past the time, and one of 600 s at 20:10:10, short of it.
        QTest::addColumn<int>("jumpSeconds");
        QTest::addColumn<int>("starts");
        QTest::newRow("past the time: starts at the next tick") << 3600 << 1;
        QTest::newRow("short of the time: still waits") << 600 << 0;
    }
    void wallClockJumpsAhead()
    {
        QFETCH(int, jumpSeconds);
        QFETCH(int, starts);
        const QDateTime now = inBerlin(QDate(2024, 6, 12), QTime(20, 0));
        Waiting w(now);
        w.waiter.wait(QTime(20, 15));
        w.clock.advance(10);
        // Moves only the wall clock; the timers do not see this time pass.
        w.clock.setWallTime(w.clock.wallTime().addSecs(jumpSeconds));
        w.clock.advance(1);
        QCOMPARE(w.starts, starts);
        if (starts == 0) {
            // 11 s have been run and 600 s jumped, so 900 - 611 = 289 s are left, shown as 04:49.
            QCOMPARE(w.shown.last(), StartAt::countdown((15 * 60 - 11 - jumpSeconds) * 1000));
            w.clock.advance(15 * 60 - 11 - jumpSeconds);
            QCOMPARE(w.starts, 1);
            QCOMPARE(w.startedAt, inBerlin(QDate(2024, 6, 12), QTime(20, 15)));
        }
    }

    // The clock set back: the show waits for the wall clock to read the time again.
    void wallClockSetBack()
    {
        Waiting w(inBerlin(QDate(2024, 6, 12), QTime(20, 14)));
        w.waiter.wait(QTime(20, 15));
        w.clock.advance(30);
        w.clock.setWallTime(w.clock.wallTime().addSecs(-3600));
        // The clock was set from 20:14:30 to 19:14:30 and now reads 19:15:30. More than the
        // original 60 s have run, yet nothing may start.
        w.clock.advance(60);
        QCOMPARE(w.starts, 0);
        // 3600 - 60 + 30 = 3570 s lead from 19:15:30 to exactly 20:15:00.
        w.clock.advance(3600 - 60 + 30);
        QCOMPARE(w.starts, 1);
        QCOMPARE(w.startedAt, inBerlin(QDate(2024, 6, 12), QTime(20, 15)));
    }

    void cancelled_data()
    {
        QTest::addColumn<bool>("newTime");
        QTest::newRow("cancelled") << false;
        QTest::newRow("a new time in its place") << true;
    }
    void cancelled()
    {
        QFETCH(bool, newTime);
        const QDate day(2024, 6, 12);
        Waiting w(inBerlin(day, QTime(20, 0)));
        w.waiter.wait(QTime(20, 15));
        w.clock.advance(60);
        if (newTime)
            w.waiter.wait(QTime(21, 0));
        else
            w.waiter.cancel();
        QCOMPARE(w.waiter.waiting(), newTime);
        const qsizetype shownBefore = w.shown.size();
        // Now it is 20:21, past the first time of 20:15. Neither a cancelled nor a replaced wait
        // may still fire.
        w.clock.advance(20 * 60);
        QCOMPARE(w.starts, 0);
        if (!newTime) {
            // Cancelling ends the countdown texts too, not just the start.
            QCOMPARE(w.shown.size(), shownBefore);
            QCOMPARE(w.clock.pending(), std::size_t(0));
            return;
        }
        // The clock reaches 21:01, so the one start must come from the new time and carry 21:00 as
        // its moment.
        w.clock.advance(40 * 60);
        QCOMPARE(w.starts, 1);
        QCOMPARE(w.startedAt, inBerlin(day, QTime(21, 0)));
    }
};

QTEST_GUILESS_MAIN(TestStartAt)
#include "tst_startat.moc"
