/*
 * Checks how text typed into a number field is judged against the range of its key. entry() sorts
 * it into a number that can be taken, a start that more typing may complete, or text to refuse at
 * once. inRange() is the finished reading, which yields a value or nothing. Both run from tables
 * of text, the first with the ranges of four settings, the second with the loudness range alone.
 */
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using SettingsNumbers::Entry;
using SettingsNumbers::Range;

Q_DECLARE_METATYPE(SettingsNumbers::Entry)
Q_DECLARE_METATYPE(SettingsNumbers::Range)

class TestSettingsNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a value field takes as the user types, key by key.
    void entry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Range>("range");
        QTest::addColumn<Entry>("expected");
        const Range gain = SettingsDefaults::gainRange;
        const Range fade = SettingsDefaults::fadeUpRange;
        const Range lufs = SettingsDefaults::loudnessTargetRange;
        const Range voice = SettingsDefaults::voiceLevelRange;
        // An empty field is a start and not a zero, though the gain range holds 0.
        QTest::newRow("empty") << u""_s << gain << Entry::Started;
        QTest::newRow("empty, only negative numbers") << u""_s << lufs << Entry::Started;
        QTest::newRow("whole") << u"13"_s << gain << Entry::Number;
        QTest::newRow("point") << u"6.5"_s << gain << Entry::Number;
        QTest::newRow("comma") << u"6,5"_s << gain << Entry::Number;
        // A separator at either end is taken, since "6," can already be read as 6 and ",5" as 0.5;
        // without a digit it is just a start.
        QTest::newRow("separator last") << u"6,"_s << gain << Entry::Number;
        QTest::newRow("separator first") << u",5"_s << gain << Entry::Number;
        QTest::newRow("lone separator") << u"."_s << gain << Entry::Started;
        QTest::newRow("two decimals") << u"6.25"_s << gain << Entry::Number;
        QTest::newRow("three decimals") << u"6.255"_s << gain << Entry::Refused;
        QTest::newRow("two separators") << u"6.5,"_s << gain << Entry::Refused;
        QTest::newRow("letters") << u"abc"_s << gain << Entry::Refused;
        // Qt's own conversion to double would take this, yet digits, one separator and a leading
        // minus are all that these rows let through.
        QTest::newRow("exponent") << u"1e9"_s << gain << Entry::Refused;
        QTest::newRow("blank") << u" 13"_s << gain << Entry::Refused;
        QTest::newRow("plus sign") << u"+5"_s << voice << Entry::Refused;
        QTest::newRow("minus without negatives") << u"-5"_s << gain << Entry::Refused;
        QTest::newRow("lowest") << u"0"_s << gain << Entry::Number;
        QTest::newRow("highest") << u"40"_s << gain << Entry::Number;
        // Typing on can only make 41 larger, so it is refused and not held as a start.
        QTest::newRow("above, no way back") << u"41"_s << gain << Entry::Refused;
        QTest::newRow("above with decimals") << u"40.01"_s << gain << Entry::Refused;
        QTest::newRow("the longest fade-up") << u"2.59"_s << fade << Entry::Number;
        // 200/77 is about 2.597, so 2.59 is the last value with two decimals below it and 2.6 is
        // already over.
        QTest::newRow("200/77 s") << u"2.6"_s << fade << Entry::Refused;
        QTest::newRow("2 and a separator") << u"2."_s << fade << Entry::Number;
        QTest::newRow("a whole 3 s") << u"3"_s << fade << Entry::Refused;
        QTest::newRow("lone minus") << u"-"_s << lufs << Entry::Started;
        // Above -14 as it stands, but one more digit can bring it to -14 or -18.
        QTest::newRow("towards -18") << u"-1"_s << lufs << Entry::Started;
        QTest::newRow("towards -20") << u"-2"_s << lufs << Entry::Started;
        // -3 and its decimals lie above -14, and -30 onwards lies below -23, so no further digit
        // helps.
        QTest::newRow("-3 leads nowhere") << u"-3"_s << lufs << Entry::Refused;
        QTest::newRow("loudness, highest") << u"-14"_s << lufs << Entry::Number;
        QTest::newRow("loudness, a decimal above") << u"-13,9"_s << lufs << Entry::Refused;
        QTest::newRow("loudness, towards a decimal") << u"-14,"_s << lufs << Entry::Number;
        QTest::newRow("loudness, lowest") << u"-23"_s << lufs << Entry::Number;
        QTest::newRow("loudness, below") << u"-23.5"_s << lufs << Entry::Refused;
        QTest::newRow("loudness, positive") << u"18"_s << lufs << Entry::Refused;
        QTest::newRow("voice, minus zero") << u"-0"_s << voice << Entry::Number;
        QTest::newRow("voice, lowest") << u"-20"_s << voice << Entry::Number;
        QTest::newRow("voice, below") << u"-21"_s << voice << Entry::Refused;
    }
    void entry()
    {
        QFETCH(QString, text);
        QFETCH(Range, range);
        QFETCH(Entry, expected);
        QCOMPARE(SettingsNumbers::entry(text, range), expected);
    }

    void inRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected"); // NaN: none
        // A double column cannot hold an empty optional, so NaN marks that no value is expected;
        // it never equals itself, hence the isnan() in the test.
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("point") << u"-16.5"_s << -16.5;
        QTest::newRow("comma") << u"-16,5"_s << -16.5;
        // Blanks are dropped here, while entry() refuses a leading one as it is typed.
        QTest::newRow("blanks around") << u" -20 "_s << -20.0;
        QTest::newRow("started") << u"-1"_s << none;
        QTest::newRow("outside") << u"-30"_s << none;
        QTest::newRow("empty") << u""_s << none;
    }
    void inRange()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const auto v = SettingsNumbers::inRange(text, SettingsDefaults::loudnessTargetRange);
        QCOMPARE(v.has_value(), !std::isnan(expected));
        if (v)
            QCOMPARE(*v, expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsNumbers)
#include "tst_settingsnumbers.moc"
