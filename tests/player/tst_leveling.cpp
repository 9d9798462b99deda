/*
 * Checks how the loudness target is read from its settings field and how a measured loudness and
 * its gain are put into words. Both tests are table-driven and compare the results of static
 * functions.
 */
#include "player/Leveling.h"
#include "settings/SettingsValues.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLeveling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void targetFromTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("target");
        QTest::newRow("default") << u"-18"_s << -18.0;
        QTest::newRow("quietest") << u"-23"_s << -23.0;
        // Blanks around the number and a decimal comma are accepted, and -14 itself still belongs
        // to the range.
        QTest::newRow("loudest, decimal comma") << u" -14,0 "_s << -14.0;
        QTest::newRow("between") << u"-20.5"_s << -20.5;
        // A value outside -23 to -14 is not moved to the nearer limit: -23.5 gives the default of
        // -18, just as text that is no number does.
        QTest::newRow("too quiet") << u"-23.5"_s << -18.0;
        QTest::newRow("too loud") << u"-9"_s << -18.0;
        QTest::newRow("no number") << u"loud"_s << -18.0;
        QTest::newRow("empty") << QString() << -18.0;
    }
    void targetFromTheField()
    {
        QFETCH(QString, field);
        QFETCH(double, target);
        SettingsValues values;
        values.loudnessTarget = field;
        QCOMPARE(Leveling::target(values), target);
    }

    void describe_data()
    {
        QTest::addColumn<double>("loudness");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("text");
        // Both numbers are rounded to one decimal on their own: -9.04 and -8.96 both become -9.0.
        // A raised gain gets a plus sign.
        QTest::newRow("lowered") << -9.04 << -8.96 << u"Loudness -9.0 LUFS, gain -9.0 dB"_s;
        QTest::newRow("raised") << -20.0 << 2.0 << u"Loudness -20.0 LUFS, gain +2.0 dB"_s;
        // A gain of 0.02 rounds to zero and is then shown without a sign.
        QTest::newRow("as it is") << -18.02 << 0.02 << u"Loudness -18.0 LUFS, gain 0.0 dB"_s;
    }
    void describe()
    {
        QFETCH(double, loudness);
        QFETCH(double, gain);
        QFETCH(QString, text);
        QCOMPARE(Leveling::describe(loudness, gain), text);
    }
};

QTEST_GUILESS_MAIN(TestLeveling)
#include "tst_leveling.moc"
