/*
 * Checks the gain chosen for a loudness, a target and an optional peak, one table row per case.
 * Lowering is applied in full whatever the peak, while a raise needs a known peak and ends at the
 * ceiling.
 */
#include "loudness/LevelGain.h"

#include <QTest>

namespace {

// Stands for "no peak known" in the table.
constexpr double unknown = 1000;

} // namespace

class TestLevelGain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gainToTheTarget_data()
    {
        QTest::addColumn<double>("loudness");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("gain");
        QTest::newRow("loud master, lowered in full") << -9.0 << -18.0 << 0.0 << -9.0;
        QTest::newRow("lowered without a known peak") << -9.0 << -18.0 << unknown << -9.0;
        QTest::newRow("on target") << -18.0 << -18.0 << -3.0 << 0.0;
        QTest::newRow("quiet, room to the ceiling") << -20.0 << -18.0 << -6.0 << 2.0;
        // The target asks for 6 dB, but a peak at -4 leaves only 3 dB below the ceiling of -1.
        QTest::newRow("quiet, raise up to -1 dBFS") << -20.0 << -14.0 << -4.0 << 3.0;
        QTest::newRow("raise that ends at the ceiling") << -20.0 << -18.0 << -3.0 << 2.0;
        // The room is negative here, yet the result is 0: the peak limits a raise and never causes
        // a cut.
        QTest::newRow("peak above the ceiling: no raise") << -20.0 << -18.0 << -0.5 << 0.0;
        QTest::newRow("peak not known: no raise") << -20.0 << -18.0 << unknown << 0.0;
        QTest::newRow("another target") << -14.0 << -23.0 << -1.0 << -9.0;
    }
    void gainToTheTarget()
    {
        QFETCH(double, loudness);
        QFETCH(double, target);
        QFETCH(double, peak);
        QFETCH(double, gain);
        const std::optional<double> known = peak == unknown ? std::nullopt : std::optional(peak);
        QCOMPARE(LevelGain::gain(loudness, target, known), gain);
        if (known && gain > 0)
            QVERIFY(*known + gain <= LevelGain::peakCeiling);
    }
};

QTEST_GUILESS_MAIN(TestLevelGain)
#include "tst_levelgain.moc"
