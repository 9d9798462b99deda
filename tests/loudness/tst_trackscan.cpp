#include "LevelMedia.h"
#include "TestMedia.h"

#include "loudness/ReplayGainTags.h"
#include "loudness/TrackScan.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using Outcome = TrackScan::Outcome;

Q_DECLARE_METATYPE(TrackScan::Outcome)

class TestTrackScan : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void measuresTonesOfKnownLoudness_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<double>("lufs");
        QTest::newRow("-9 LUFS, MP3") << u"loud.mp3"_s << -9.0;
        QTest::newRow("-14 LUFS, FLAC") << u"middle.flac"_s << -14.0;
        QTest::newRow("-20 LUFS, Opus") << u"quiet.opus"_s << -20.0;
        QTest::newRow("-20 LUFS, WAV") << u"quiet.wav"_s << -20.0;
        QTest::newRow("-14 LUFS, M4A") << u"middle.m4a"_s << -14.0;
    }
    void measuresTonesOfKnownLoudness()
    {
        QFETCH(QString, fileName);
        QFETCH(double, lufs);
        const QString path = TestMedia::toneAt(m_dir.path(), fileName, 5.0, lufs);
        QVERIFY(!path.isEmpty());
        const TrackScan::Result result = TrackScan::measure(path);
        QCOMPARE(result.outcome, Outcome::Measured);
        QVERIFY(result.level.loudness);
        QVERIFY2(std::abs(*result.level.loudness - lufs) < 0.5,
                 qPrintable(QString::number(*result.level.loudness)));
        // A sine's peak is its loudness; lossy coding overshoots it by up to a dB.
        QVERIFY2(result.level.peak && std::abs(*result.level.peak - lufs) < 1.0,
                 qPrintable(QString::number(result.level.peak.value_or(0))));
        QVERIFY2(std::abs(result.seconds - 5.0) < 0.1, qPrintable(QString::number(result.seconds)));
    }

    void silenceIsMeasuredAsNoLoudness()
    {
        const QString path = TestMedia::toneAt(m_dir.path(), u"silent.wav"_s, 2.0, -200);
        const TrackScan::Result result = TrackScan::measure(path);
        QCOMPARE(result.outcome, Outcome::Measured);
        QVERIFY(!result.level.loudness);
        QVERIFY(!result.level.peak);
    }

    void whatCannotBeMeasured_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("text") << TestMedia::textFile(m_dir.path(), u"t.mp3"_s, "no sound here")
                              << Outcome::NoAudio;
        QTest::newRow("empty") << TestMedia::zeroByteFile(m_dir.path(), u"z.mp3"_s)
                               << Outcome::NoAudio;
        QTest::newRow("broken header")
            << TestMedia::brokenHeaderWav(m_dir.path(), u"b.wav"_s) << Outcome::NoAudio;
        QTest::newRow("missing") << m_dir.filePath(u"gone.mp3"_s) << Outcome::Unreadable;
        QTest::newRow("folder") << m_dir.path() << Outcome::Unreadable;
    }
    void whatCannotBeMeasured()
    {
        QFETCH(QString, path);
        QFETCH(Outcome, outcome);
        QCOMPARE(TrackScan::measure(path).outcome, outcome);
    }

    void aVideoWithoutSoundHasNoAudio()
    {
        const QString path = m_dir.filePath(u"picture.mkv"_s);
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                   u"testsrc=duration=1:size=64x48:rate=10"_s, path});
        QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        QCOMPARE(TrackScan::measure(path).outcome, Outcome::NoAudio);
    }

    // Decoders apply the header's output gain; the R128 gain is reckoned after it, so the tag
    // and the measurement agree.
    void anOpusHeaderGainIsPartOfWhatIsMeasured()
    {
        const QString path = TestMedia::toneAt(m_dir.path(), u"gained.opus"_s, 4.0, -26.0);
        QVERIFY(LevelMedia::setOpusOutputGain(path, 6.0));
        // Heard at -20 LUFS: 3 dB short of the R128 reference.
        QVERIFY(LevelMedia::writeGain(path, LevelMedia::Tag::R128, u"-768"_s));
        const TrackScan::Result result = TrackScan::measure(path);
        QCOMPARE(result.outcome, Outcome::Measured);
        QVERIFY2(std::abs(*result.level.loudness + 20) < 0.5,
                 qPrintable(QString::number(*result.level.loudness)));
        QCOMPARE(*ReplayGainTags::read(path)->loudness, -20.0);
    }

    void scansOnAThreadOfItsOwn()
    {
        const QString path = TestMedia::toneAt(m_dir.path(), u"threaded.flac"_s, 3.0, -14.0);
        TrackScan scan;
        QSignalSpy finished(&scan, &TrackScan::finished);
        QVERIFY(scan.start(path));
        QVERIFY(scan.running());
        QVERIFY(!scan.start(path));
        QVERIFY(finished.wait(20000));
        QVERIFY(!scan.running());
        QCOMPARE(finished.first().at(0).toString(), path);
        // A second scan on the same object.
        QVERIFY(scan.start(m_dir.filePath(u"gone.mp3"_s)));
        QVERIFY(finished.wait(20000));
    }

    void aScanStops()
    {
        const QString path = TestMedia::toneAt(m_dir.path(), u"long.mp3"_s, 60.0, -14.0);
        std::atomic<bool> stop = true;
        QCOMPARE(TrackScan::measure(path, &stop).outcome, Outcome::Stopped);
        // One still running when its object goes is stopped, not waited for to its end.
        QElapsedTimer timer;
        timer.start();
        {
            TrackScan scan;
            QVERIFY(scan.start(path));
        }
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestTrackScan)
#include "tst_trackscan.moc"
