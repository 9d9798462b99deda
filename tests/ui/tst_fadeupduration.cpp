// What the settings window says the fade-up takes, against a sequence that runs it.
#include "FakeClock.h"
#include "FakeMediaPlayer.h"
#include "FakeSpeechCharacter.h"
#include "SequencerFakes.h"

#include "locations/EntryFolder.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "settings/SettingsDefaults.h"
#include "ui/FadeUpDuration.h"

#include <QDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class TimedPlayer : public FakeMediaPlayer
{
public:
    explicit TimedPlayer(const FakeClock& c) : clock(c) {}
    void setVolume(long v) override
    {
        FakeMediaPlayer::setVolume(v);
        lastSet = clock.t;
    }
    const FakeClock& clock;
    double lastSet = 0;
};

} // namespace

class TestFadeUpDuration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAsTheSequenceTakesIt_data()
    {
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("fadeUp");
        QTest::newRow("0 s") << u"13"_s << u"0"_s;
        QTest::newRow("1 s") << u"13"_s << u"1"_s;
        QTest::newRow("2.5 s") << u"13"_s << u"2,5"_s;
        QTest::newRow("2.59 s") << u"13"_s << u"2.59"_s;
        QTest::newRow("3 s, from a file") << u"13"_s << u"3"_s;
        QTest::newRow("no reduction") << u"0"_s << u"1"_s;
        QTest::newRow("a fraction of a step") << u"13.5"_s << u"1.3"_s;
        QTest::newRow("largest reduction") << u"40"_s << u"2.59"_s;
        QTest::newRow("a raise, from a file") << u"-7"_s << u"1"_s;
        QTest::newRow("no numbers") << u"loud"_s << u""_s;
    }

    void shownAsTheSequenceTakesIt()
    {
        QFETCH(QString, gain);
        QFETCH(QString, fadeUp);
        ShowState s;
        EntryFolder folder{QDir::currentPath()};
        FakeClock clock;
        TimedPlayer mp1{clock};
        FakeSpeechCharacter spk;
        FakeDisplay display;
        FakePlaylist playlist;
        playlist.add(u"A - One"_s, u"/m/a.mp3"_s);
        FakeValues values;
        values.settings.gain = gain;
        values.settings.fadeUp = fadeUp;
        Sequencer seq{s, mp1, spk, display, clock};
        seq.attach(playlist, values, folder);

        seq.Play();
        spk.queued = 0;
        const double speechEnds = clock.t + 0.5; // the first poll finds the voice silent
        const qsizetype lowered = mp1.volumes.size();
        clock.advance(200);
        const double took = mp1.volumes.size() > lowered ? mp1.lastSet - speechEnds : 0;

        const QString expected =
            took > 0 ? u"fades up in %1 s"_s.arg(QString::number(took, 'f', 1)) : u"no fade up"_s;
        QCOMPARE(FadeUpDuration::text(gain, fadeUp), expected);
    }

    // The longest fade-up time the window takes still has a positive step.
    void longestTimeStillFades()
    {
        const auto step = [](double f) { return 200 - std::floor(77 * f); };
        QVERIFY(step(SettingsDefaults::fadeUpRange.highest) > 0);
        QVERIFY(step(SettingsDefaults::fadeUpRange.highest + 0.01) <= 0);
        QVERIFY(step(200.0 / 77.0) <= 0);
    }
};

QTEST_GUILESS_MAIN(TestFadeUpDuration)
#include "tst_fadeupduration.moc"
