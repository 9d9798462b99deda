/*
 * Checks how a number of seconds and a time of day are put into words for speech, in German and in
 * English. Both tests are tables: a row gives a value, a language code and the exact text, and the
 * matching function compares it with what SpokenTime returns. Codes other than German fall back to
 * English, and a missing value gives an empty string.
 */
#include "player/SpokenTime.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSpokenTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de") << 205 << u"de"_s << u"3 Minuten 25 Sekunden"_s;
        // 3661 = 3600 + 60 + 1, so each unit is one and takes the German word instead of a digit.
        QTest::newRow("de, one of each")
            << 3661 << u"de"_s << u"eine Stunde eine Minute eine Sekunde"_s;
        // Parts that are zero are left out, not spoken as "0 Minuten".
        QTest::newRow("de, whole minutes") << 7200 << u"de"_s << u"2 Stunden"_s;
        QTest::newRow("de, under a minute") << 45 << u"de"_s << u"45 Sekunden"_s;
        QTest::newRow("de, any case") << 60 << u"DE"_s << u"eine Minute"_s;
        QTest::newRow("en") << 205 << u"en"_s << u"3 minutes 25 seconds"_s;
        QTest::newRow("en, one of each") << 3661 << u"en"_s << u"1 hour 1 minute 1 second"_s;
        QTest::newRow("en-gb") << 125 << u"en-gb"_s << u"2 minutes 5 seconds"_s;
        QTest::newRow("other languages in English") << 205 << u"ru"_s << u"3 minutes 25 seconds"_s;
        QTest::newRow("no length") << 0 << u"de"_s << QString();
    }
    void duration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(SpokenTime::duration(seconds, language), expected);
    }

    void clock_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de") << QTime(14, 5) << u"de"_s << u"14 Uhr 5"_s;
        QTest::newRow("de, full hour") << QTime(14, 0) << u"de"_s << u"14 Uhr"_s;
        QTest::newRow("de, one") << QTime(1, 30) << u"de"_s << u"ein Uhr 30"_s;
        // The 59 seconds are dropped, not rounded up to the next minute.
        QTest::newRow("de, midnight") << QTime(0, 0, 59) << u"de"_s << u"0 Uhr"_s;
        // Minutes below ten get an "oh" in English, so that 14:05 is not heard as 2:5.
        QTest::newRow("en, afternoon") << QTime(14, 5) << u"en"_s << u"2 oh 5 PM"_s;
        QTest::newRow("en, half past") << QTime(14, 30) << u"en-us"_s << u"2:30 PM"_s;
        QTest::newRow("en, noon") << QTime(12, 15) << u"en"_s << u"12:15 PM"_s;
        QTest::newRow("en, midnight") << QTime(0, 0) << u"en"_s << u"12 AM"_s;
        QTest::newRow("en, last minute") << QTime(23, 59) << u"en"_s << u"11:59 PM"_s;
        QTest::newRow("other languages in English") << QTime(9, 0) << u"ja"_s << u"9 AM"_s;
        // A default QTime is invalid, which is different from midnight.
        QTest::newRow("no time") << QTime() << u"de"_s << QString();
    }
    void clock()
    {
        QFETCH(QTime, time);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(SpokenTime::clock(time, language), expected);
    }
};

QTEST_GUILESS_MAIN(TestSpokenTime)
#include "tst_spokentime.moc"
