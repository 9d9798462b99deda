// The show on the real media players: every file a player opens is recorded to a WAV file of
// its own with the clock's pace, so the levels of a jingle and of a crossfade can be measured.
#include "SequencerFakes.h"
#include "TestMedia.h"

#include "locations/EntryFolder.h"
#include "platform/MediaPlayer.h"
#include "platform/QtClock.h"
#include "platform/SpeechCharacter.h"
#include "player/PlayerSlot.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs the sequencer with decks that write each opened file to a WAV recording, then measures
// levels in the recordings against the times the files were opened. The deck wraps a real media
// player and replaces it on every setFileName, so one recording holds exactly one file. Rig joins
// three decks to a sequencer with a fake display, playlist and settings. The tests wait until the
// show has stopped, call finish() to release the players, and only then read the recordings. All
// decks read one clock, which makes their opening times comparable.
class RecordingDeck : public IMediaPlayer
{
public:
    RecordingDeck(QString dir, QString name, const QElapsedTimer& clock)
        : m_dir(std::move(dir)), m_name(std::move(name)), m_clock(clock)
    {}

    bool setFileName(const QString& path) override
    {
        // The count is taken before the append, so a deck named "deck1-" writes deck1-0.wav, then
        // deck1-1.wav, and recordings[k] belongs to openedAt[k].
        const QString out = m_dir + u'/' + m_name + QString::number(recordings.size()) + u".wav";
        recordings << out;
        openedAt << m_clock.elapsed() / 1000.0;
        // A filesink does not wait for the clock by default. With sync=true the file grows in real
        // time, so a volume change made one second into playback lands one second into the
        // recording.
        m_inner = std::make_unique<MediaPlayer>(u"wavenc ! filesink sync=true location=\""_qs +
                                                out + u'"');
        // The new player knows nothing of its predecessor, so the stored gain and end handler are
        // handed over before the file is opened.
        m_inner->setLevelGain(m_levelGain);
        m_inner->setEndHandler(m_endHandler);
        return m_inner->setFileName(path);
    }
    QString FileName() const override { return m_inner ? m_inner->FileName() : QString(); }
    bool Play() override { return m_inner && m_inner->Play(); }
    void Pause() override { m_inner->Pause(); }
    void Stop() override
    {
        if (m_inner)
            m_inner->Stop();
    }
    double CurrentPosition() const override { return m_inner ? m_inner->CurrentPosition() : 0; }
    void setCurrentPosition(double s) override { m_inner->setCurrentPosition(s); }
    double Duration() const override { return m_inner ? m_inner->Duration() : 0; }
    State PlayState() const override { return m_inner ? m_inner->PlayState() : Stopped; }
    // Unlike the gain and the end handler, the volume is not stored: before the first file it is
    // dropped, and it is not passed on to the next file's player.
    void setVolume(long v) override
    {
        if (m_inner)
            m_inner->setVolume(v);
    }
    long Volume() const override { return m_inner ? m_inner->Volume() : 0; }
    // Kept for the player of the next file.
    void setLevelGain(double db) override { m_levelGain = db; }
    QString artist(bool* ok) const override { return m_inner->artist(ok); }
    QString title(bool* ok) const override { return m_inner->title(ok); }
    TrackTags tags() const override { return m_inner->tags(); }
    FileFailure::Reason failure() const override
    {
        return m_inner ? m_inner->failure() : FileFailure::Reason::Unknown;
    }
    void setEndHandler(std::function<void()> handler) override
    {
        m_endHandler = std::move(handler);
        if (m_inner)
            m_inner->setEndHandler(m_endHandler);
    }
    // Closes the last recording.
    void finish() { m_inner.reset(); }

    QStringList recordings;
    QList<double> openedAt;

private:
    QString m_dir;
    QString m_name;
    const QElapsedTimer& m_clock;
    std::unique_ptr<MediaPlayer> m_inner;
    double m_levelGain = 0;
    std::function<void()> m_endHandler;
};

// Linear RMS amplitude between two times.
double amplitude(const TestMedia::Wav& wav, double from, double to)
{
    // Undoes the decibel scale: -20 dBFS gives 0.1, -6 dBFS about 0.5.
    return std::pow(10.0, TestMedia::rmsDbfs(wav, from, to) / 20.0);
}

// Member order matters: the decks need the directory's path and a reference to the clock, and the
// sequencer refers to members declared above it. Destruction runs in reverse, so the sequencer
// goes first and the directory outlives the players writing into it.
struct Rig
{
    Rig()
    {
        // Started before any file can be opened, since openedAt reads the elapsed time.
        clock.start();
        spk.Load(u"de"_qs);
        seq.attach(playlist, values, folder);
        seq.setShowPlayers(mp2, mp3, [this] { PlayerSlot::swap(mp1, mp3); });
    }
    void finish()
    {
        for (RecordingDeck* d : {&deck1, &deck3, &mp2})
            d->finish();
    }

    QTemporaryDir dir;
    QElapsedTimer clock;
    RecordingDeck deck1{dir.path(), u"deck1-"_qs, clock};
    RecordingDeck deck3{dir.path(), u"deck3-"_qs, clock};
    RecordingDeck mp2{dir.path(), u"jingle-"_qs, clock};
    PlayerSlot mp1{deck1};
    PlayerSlot mp3{deck3};
    // The voice is discarded but still takes its real time, so an announcement keeps the jingle
    // ducked for as long as it would be heard.
    SpeechCharacter spk{u"fakesink sync=true"_qs};
    ShowState s;
    EntryFolder folder{QDir::currentPath()};
    FakeDisplay display;
    QtClock qtClock;
    FakePlaylist playlist;
    FakeValues values;
    Sequencer seq{s, mp1, spk, display, qtClock};
};

} // namespace

class TestShowSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jingleUnderTheAnnouncementIsDucked()
    {
        Rig r;
        const QString one = TestMedia::tone(r.dir.path(), u"one.wav"_qs, 1.0);
        const QString two = TestMedia::tone(r.dir.path(), u"two.wav"_qs, 4.0, {}, {}, 660);
        const QString jingle = TestMedia::tone(r.dir.path(), u"gong.wav"_qs, 4.0, {}, {}, 880);
        QVERIFY(!one.isEmpty() && !two.isEmpty() && !jingle.isEmpty());
        r.playlist.add(u"A - One"_qs, one);
        r.playlist.add(u"B - Two"_qs, two);
        r.playlist.unannounced.insert(0);
        r.values.jingles = {jingle};
        r.values.settings.jingle = u"1"_qs;

        r.seq.Play();
        QTRY_COMPARE_WITH_TIMEOUT(r.display.text, u"(stopped)"_qs, 30000);
        // The display tells only of the show; the jingle has a player of its own, which must also
        // have stopped before its recording is closed.
        QTRY_COMPARE_WITH_TIMEOUT(r.mp2.PlayState(), int(IMediaPlayer::Stopped), 10000);
        QVERIFY(r.display.errors.isEmpty());
        r.finish();

        QCOMPARE(r.mp2.recordings.size(), 1);
        const auto gong = TestMedia::readWav(r.mp2.recordings[0]);
        QVERIFY(gong);
        // Nearly all of the 4 s must be there: the jingle is lowered under the voice, not cut off.
        QVERIFY2(gong->seconds() > 3.8, qPrintable(QString::number(gong->seconds())));
        // The next track opened one second into the jingle; its voice speaks well over a second.
        const double next = r.deck1.openedAt[1] - r.mp2.openedAt[0];
        QVERIFY2(qAbs(next - 1.0) < 0.25, qPrintable(QString::number(next)));
        // With next at 1.0 this measures 0.1 to 0.9 s, and the ducked part 1.3 to 1.9 s. The
        // margins keep the start, the change of level and the end of the speech out of both.
        const double full = TestMedia::rmsDbfs(*gong, 0.1, next - 0.1);
        const double ducked = TestMedia::rmsDbfs(*gong, next + 0.3, next + 0.9);
        QVERIFY2(qAbs(full - ducked - 13) < 1,
                 qPrintable(u"full %1 dB, ducked %2 dB"_qs.arg(full).arg(ducked)));
    }

    void crossfadeOverlapsAndFallsLinearly()
    {
        Rig r;
        const QString one = TestMedia::tone(r.dir.path(), u"one.wav"_qs, 4.0);
        const QString two = TestMedia::tone(r.dir.path(), u"two.wav"_qs, 3.0, {}, {}, 660);
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        r.playlist.add(u"A - One"_qs, one);
        r.playlist.add(u"B - Two"_qs, two);
        // Neither track is announced, so no ducking disturbs the levels measured here.
        r.playlist.unannounced = {0, 1};
        r.values.settings.crossfade = true;
        r.values.settings.cross = u"2"_qs;

        r.seq.Play();
        QTRY_COMPARE_WITH_TIMEOUT(r.display.text, u"(stopped)"_qs, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(r.deck1.PlayState(), int(IMediaPlayer::Stopped), 10000);
        r.finish();

        // The first track on deck 1 to its end, the second on deck 3 from two seconds before.
        QCOMPARE(r.deck1.recordings.size(), 1);
        QCOMPARE(r.deck3.recordings.size(), 1);
        const auto first = TestMedia::readWav(r.deck1.recordings[0]);
        const auto second = TestMedia::readWav(r.deck3.recordings[0]);
        QVERIFY(first && second);
        QVERIFY2(first->seconds() > 3.8, qPrintable(QString::number(first->seconds())));
        QVERIFY2(second->seconds() > 2.8, qPrintable(QString::number(second->seconds())));
        // The first track's length less the delay until the second opened: 4.0 - 2.0 leaves 2.0 s
        // in common.
        const double overlap = first->seconds() - (r.deck3.openedAt[0] - r.deck1.openedAt[0]);
        QVERIFY2(qAbs(overlap - 2.0) < 0.25, qPrintable(QString::number(overlap)));

        // Full level up to the overlap, then a straight line in amplitude down to silence.
        const double start = first->seconds() - overlap;
        const double full = amplitude(*first, 0.2, start - 0.1);
        // The second track comes in at full level: its first 1.8 s, which lie inside the overlap,
        // may be at most 1 dB below the first track's level before its fade.
        QVERIFY(TestMedia::rmsDbfs(*second, 0.2, 1.8) > TestMedia::rmsDbfs(*first, 0.2, 1.8) - 1);
        for (const double part : {0.25, 0.5, 0.75}) {
            const double t = start + part * overlap;
            // Dividing by the full level leaves the fade's own factor. With start at 2.0 and an
            // overlap of 2.0, part 0.25 is measured around 2.5 s and should give 0.75. On a
            // straight line the 0.1 s window averages to about the value at its middle.
            const double level = amplitude(*first, t - 0.05, t + 0.05) / full;
            QVERIFY2(qAbs(level - (1 - part)) < 0.1,
                     qPrintable(u"at %1 of the overlap: %2"_qs.arg(part).arg(level)));
        }
    }
};

// Runs on a QCoreApplication, so no display is needed; the event loop still serves the players and
// timers.
QTEST_GUILESS_MAIN(TestShowSound)
#include "tst_showsound.moc"
