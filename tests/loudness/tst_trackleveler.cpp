#include "LevelMedia.h"
#include "TestMedia.h"

#include "loudness/TrackLeveler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool near(std::optional<double> value, double expected, double within = 0.5)
{
    return value && std::abs(*value - expected) < within;
}

// Waits until the leveler has measured everything it was given.
bool settle(TrackLeveler& leveler)
{
    return QTest::qWaitFor([&] { return leveler.idle(); }, 30000);
}

} // namespace

class TestTrackLeveler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_media;
    QString m_loud;   // -9 LUFS, untagged
    QString m_quiet;  // -20 LUFS, untagged, peak -20 dBFS
    QString m_tagged; // -20 LUFS, tagged as if it were -12 LUFS with a peak

private Q_SLOTS:
    void initTestCase()
    {
        m_loud = TestMedia::toneAt(m_media.path(), u"loud.flac"_s, 3.0, -9.0);
        m_quiet = TestMedia::toneAt(m_media.path(), u"quiet.mp3"_s, 3.0, -20.0);
        m_tagged = TestMedia::toneAt(m_media.path(), u"tagged.mp3"_s, 3.0, -20.0);
        QVERIFY(!m_loud.isEmpty() && !m_quiet.isEmpty() && !m_tagged.isEmpty());
        QVERIFY(LevelMedia::writeGain(m_tagged, LevelMedia::Tag::Id3v2, u"-6.00 dB"_s, u"0.5"_s));
    }

    // Tags are believed over what a measurement would say, and need no scan.
    void tagsAnswerAtOnce()
    {
        QTemporaryDir cache;
        TrackLeveler leveler(cache.path());
        QCOMPARE(leveler.gainFor(m_tagged, -18.0), -6.0);
        QVERIFY(leveler.idle());
        QVERIFY(QDir(cache.path()).isEmpty());
    }

    void anUnknownFileIsMeasuredForNextTime()
    {
        QTemporaryDir cache;
        TrackLeveler leveler(cache.path());
        QSignalSpy measured(&leveler, &TrackLeveler::measured);
        QVERIFY(!leveler.gainFor(m_loud, -18.0));
        QVERIFY(!leveler.idle());
        QVERIFY(!leveler.known(m_loud));
        QVERIFY(measured.wait(30000));
        QCOMPARE(measured.first().first().toString(), m_loud);
        QVERIFY(near(leveler.gainFor(m_loud, -18.0), -9.0));
        QVERIFY(near(leveler.known(m_loud)->loudness, -9.0));
        QVERIFY(leveler.idle());

        // Known from the cache in the next run, without a scan.
        TrackLeveler next(cache.path());
        QVERIFY(near(next.gainFor(m_loud, -23.0), -14.0));
        QVERIFY(next.idle());
    }

    // The quiet tone is raised only as far as its peak allows: -20 dBFS up to -1.
    void aRaiseIsLimitedByThePeak()
    {
        QTemporaryDir cache;
        TrackLeveler leveler(cache.path());
        leveler.measureAhead({m_quiet});
        QVERIFY(settle(leveler));
        QVERIFY(near(leveler.gainFor(m_quiet, -18.0), 2.0));
        QVERIFY(near(leveler.gainFor(m_quiet, -14.0), 6.0));
    }

    // A tag's loudness without a peak cannot be raised until a scan has found the peak; the
    // loudness stays the tag's.
    void aTagWithoutAPeakIsCompletedByAScan()
    {
        QTemporaryDir media;
        const QString file = TestMedia::toneAt(media.path(), u"r128.opus"_s, 3.0, -20.0);
        // R128 -768 / 256 = -3 dB to -23 LUFS: the tag says -20 LUFS.
        QVERIFY(LevelMedia::writeGain(file, LevelMedia::Tag::R128, u"-768"_s));
        QTemporaryDir cache;
        TrackLeveler leveler(cache.path());
        QCOMPARE(leveler.gainFor(file, -18.0), 0.0);
        QVERIFY(!leveler.idle());
        QVERIFY(settle(leveler));
        QVERIFY(near(leveler.gainFor(file, -18.0), 2.0, 1e-9));
        QVERIFY(near(leveler.known(file)->peak, -20.0));
    }

    void measuresAheadInOrderOneAtATime()
    {
        QTemporaryDir cache;
        TrackLeveler leveler(cache.path());
        QSignalSpy measured(&leveler, &TrackLeveler::measured);
        const QString stream = u"http://localhost:1/radio.mp3"_s;
        const QString missing = m_media.filePath(u"gone.mp3"_s);
        leveler.measureAhead({m_loud, stream, m_tagged, missing, m_quiet, m_loud});
        QVERIFY(settle(leveler));
        // The stream, the missing file and the fully tagged one need no scan.
        QCOMPARE(measured.size(), 2);
        QCOMPARE(measured.at(0).first().toString(), m_loud);
        QCOMPARE(measured.at(1).first().toString(), m_quiet);
        QVERIFY(!leveler.gainFor(stream, -18.0));
        QVERIFY(!leveler.gainFor(missing, -18.0));
        QVERIFY(leveler.idle());
    }

    // The track about to play goes before the ones queued ahead.
    void theTrackPlayingNowIsMeasuredFirst()
    {
        QTemporaryDir cache;
        TrackLeveler leveler(cache.path());
        QSignalSpy measured(&leveler, &TrackLeveler::measured);
        const QString other = TestMedia::toneAt(m_media.path(), u"other.wav"_s, 3.0, -14.0);
        leveler.measureAhead({m_loud, other});
        leveler.gainFor(m_quiet, -18.0);
        QVERIFY(settle(leveler));
        QCOMPARE(measured.size(), 3);
        QCOMPARE(measured.at(1).first().toString(), m_quiet);
        QCOMPARE(measured.at(2).first().toString(), other);
    }

    void aChangedFileIsMeasuredAgain()
    {
        QTemporaryDir media;
        QTemporaryDir cache;
        const QString file = TestMedia::toneAt(media.path(), u"changing.wav"_s, 3.0, -9.0);
        TrackLeveler leveler(cache.path());
        leveler.measureAhead({file});
        QVERIFY(settle(leveler));
        QVERIFY(near(leveler.known(file)->loudness, -9.0));

        const QDateTime before = QFileInfo(file).lastModified();
        QVERIFY(QFile::remove(file));
        QCOMPARE(TestMedia::toneAt(media.path(), u"changing.wav"_s, 3.0, -20.0), file);
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(before.addSecs(10), QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(!leveler.gainFor(file, -18.0));
        QVERIFY(settle(leveler));
        QVERIFY(near(leveler.known(file)->loudness, -20.0));
    }

    // What cannot be measured is not tried again while it stays as it is.
    void aFileWithoutSoundIsTriedOnce()
    {
        QTemporaryDir media;
        QTemporaryDir cache;
        QFile text(media.filePath(u"noise.mp3"_s));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no sound here") > 0);
        text.close();
        TrackLeveler leveler(cache.path());
        QSignalSpy measured(&leveler, &TrackLeveler::measured);
        QVERIFY(!leveler.gainFor(text.fileName(), -18.0));
        QVERIFY(settle(leveler));
        QVERIFY(!leveler.gainFor(text.fileName(), -18.0));
        leveler.measureAhead({text.fileName()});
        QVERIFY(leveler.idle());
        QCOMPARE(measured.size(), 1);
        QVERIFY(QDir(cache.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTrackLeveler)
#include "tst_trackleveler.moc"
