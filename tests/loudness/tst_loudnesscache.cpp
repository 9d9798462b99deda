#include "TestMedia.h"

#include "loudness/LoudnessCache.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLoudnessCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsMeasurementsAcrossRuns()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"cache/Vandrel"_s);
        const QString track = TestMedia::textFile(dir.path(), u"a.mp3"_s, "sound");
        const QString quiet = TestMedia::textFile(dir.path(), u"b.mp3"_s, "silence");
        const LoudnessCache::Stamp stamp = *LoudnessCache::stamp(track);
        {
            LoudnessCache cache(folder);
            QVERIFY(!cache.find(track, stamp));
            // Nothing is written before a measurement is kept.
            QVERIFY(!QFileInfo::exists(cache.fileName()));
            cache.store(track, stamp, {-14.25, -0.5});
            cache.store(quiet, *LoudnessCache::stamp(quiet), {std::nullopt, std::nullopt});
            QVERIFY(QFileInfo::exists(cache.fileName()));
        }
        LoudnessCache again(folder);
        QVERIFY(again.find(track, stamp) == TrackLoudness({-14.25, -0.5}));
        QVERIFY(again.find(quiet, *LoudnessCache::stamp(quiet)) == TrackLoudness());
    }

    void aChangedFileIsNotKnown_data()
    {
        QTest::addColumn<qint64>("sizeChange");
        QTest::addColumn<qint64>("msLater");
        QTest::newRow("size") << qint64(1) << qint64(0);
        QTest::newRow("modification time") << qint64(0) << qint64(2000);
    }
    void aChangedFileIsNotKnown()
    {
        QFETCH(qint64, sizeChange);
        QFETCH(qint64, msLater);
        QTemporaryDir dir;
        const QString track = TestMedia::textFile(dir.path(), u"a.mp3"_s, "sound");
        const LoudnessCache::Stamp before = *LoudnessCache::stamp(track);
        LoudnessCache(dir.path()).store(track, before, {-9.0, -0.1});

        QFile file(track);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() + sizeChange));
        QVERIFY(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addMSecs(msLater),
                                 QFileDevice::FileModificationTime));
        file.close();
        const LoudnessCache::Stamp after = *LoudnessCache::stamp(track);
        QVERIFY(after != before);
        LoudnessCache cache(dir.path());
        QVERIFY(!cache.find(track, after));
        QVERIFY(cache.find(track, before));
    }

    void aBrokenCacheFileIsIgnoredAndReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << "\x00\xff{{ garbage"_ba;
        QTest::newRow("truncated") << R"({"version":1,"files":{"/m/a.mp3":{"size":)"_ba;
        QTest::newRow("another version") << R"({"version":99,"files":{}})"_ba;
        QTest::newRow("wrong types") << R"({"version":1,"files":{"/m/a.mp3":{"size":"x"}}})"_ba;
        QTest::newRow("an array") << "[1,2,3]"_ba;
    }
    void aBrokenCacheFileIsIgnoredAndReplaced()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString track = TestMedia::textFile(dir.path(), u"a.mp3"_s, "sound");
        const LoudnessCache::Stamp stamp = *LoudnessCache::stamp(track);
        LoudnessCache broken(dir.path());
        QVERIFY(!TestMedia::textFile(dir.path(), u"loudness.json"_s, content).isEmpty());
        QVERIFY(!broken.find(u"/m/a.mp3"_s, {1, 1}));
        broken.store(track, stamp, {-20.0, -8.0});
        QVERIFY(LoudnessCache(dir.path()).find(track, stamp) == TrackLoudness({-20.0, -8.0}));
    }

    void stampsOnlyReadableFiles()
    {
        QTemporaryDir dir;
        QVERIFY(!LoudnessCache::stamp(dir.path()));
        QVERIFY(!LoudnessCache::stamp(dir.filePath(u"gone.mp3"_s)));
        QVERIFY(LoudnessCache::defaultFolder().endsWith(u"/Vandrel"_s));
    }
};

QTEST_GUILESS_MAIN(TestLoudnessCache)
#include "tst_loudnesscache.moc"
