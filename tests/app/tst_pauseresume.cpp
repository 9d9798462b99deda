// Pause and Play on a sound server of the test's own: the track goes on where it was held,
// also when the level changes the moment it resumes, as the fade-up after an announcement
// cut short by Pause does.
#include "PrivatePulse.h"
#include "TestMedia.h"

#include "platform/MediaPlayer.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TestPauseResume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        m_tone = TestMedia::tone(m_dir.path(), u"tone.mp3"_s, 4);
        QVERIFY(!m_tone.isEmpty());
    }

    void resumesWhereItWasHeld_data()
    {
        QTest::addColumn<bool>("ducked");
        QTest::newRow("level changed at the start") << false;
        // The next track opened while the one before was ducked: its duck changes nothing.
        QTest::newRow("level unchanged at the start") << true;
    }

    void resumesWhereItWasHeld()
    {
        QFETCH(bool, ducked);
        MediaPlayer mp;
        if (ducked)
            mp.setVolume(-1300);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        mp.setVolume(-1300);
        QTRY_VERIFY(mp.CurrentPosition() > 0.5);
        mp.Pause();
        const double held = mp.CurrentPosition();
        QTest::qWait(400);
        QVERIFY(mp.Play());
        mp.setVolume(-1200);
        double lowest = held;
        const auto onward = [&] {
            const double at = mp.CurrentPosition();
            lowest = std::min(lowest, at);
            return at > held + 0.5;
        };
        QTRY_VERIFY2(onward(), qPrintable(u"held at %1"_s.arg(held)));
        QVERIFY2(lowest > held - 0.05,
                 qPrintable(u"held at %1, then at %2"_s.arg(held).arg(lowest)));
    }

private:
    PrivatePulse m_pulse;
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_GUILESS_MAIN(TestPauseResume)
#include "tst_pauseresume.moc"
