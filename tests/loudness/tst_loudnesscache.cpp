/*
 * Checks the loudness cache through the file it keeps on disk. Most tests store through one cache
 * object and look up through a second one on the same folder, so the values found have come from
 * the file and not from memory. A lookup takes a path and a stamp, and both must match what was
 * stored. Each test works in a temporary folder of its own, so no entries pass between tests.
 */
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
        // Neither level of this folder exists yet, so the first store has to create both.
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
            // Having neither loudness nor peak is a result too, and is kept so that the file
            // counts as known.
            cache.store(quiet, *LoudnessCache::stamp(quiet), {std::nullopt, std::nullopt});
            QVERIFY(QFileInfo::exists(cache.fileName()));
        }
        LoudnessCache again(folder);
        QVERIFY(again.find(track, stamp) == TrackLoudness({-14.25, -0.5}));
        // An empty optional never equals a value, so this passes only if the entry was found and
        // holds neither number.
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
        // The temporary cache is gone after this statement; only its file remains for the lookup
        // below.
        LoudnessCache(dir.path()).store(track, before, {-9.0, -0.1});

        QFile file(track);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() + sizeChange));
        // The time is set after the resize, because resizing can itself move the modification
        // time.
        QVERIFY(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addMSecs(msLater),
                                 QFileDevice::FileModificationTime));
        file.close();
        const LoudnessCache::Stamp after = *LoudnessCache::stamp(track);
        QVERIFY(after != before);
        LoudnessCache cache(dir.path());
        QVERIFY(!cache.find(track, after));
        // The old stamp still matches although the file has changed: find compares the stamp it is
        // given and does not look at the track itself.
        QVERIFY(cache.find(track, before));
    }

    void whatCannotBeReadIsLeftOut_data()
    {
        const QByteArray header = "{\"vandrel-loudness\":1}\n";
        // Size 1 and modified 1 are the stamp {1, 1} used in the lookups below.
        const QByteArray kept =
            R"({"path":"/m/kept.mp3","size":1,"modified":1,"loudness":-9.5,"peak":-1})"
            "\n";
        QTest::addColumn<QByteArray>("content");
        // Whether the good line survives: a bad or absent header discards the whole file, a bad
        // line only itself.
        QTest::addColumn<bool>("keeps");
        // The _ba literal keeps its full length, so the leading zero byte does not end the
        // content.
        QTest::newRow("not a cache") << "\x00\xff{{ garbage"_ba << false;
        QTest::newRow("another version") << "{\"vandrel-loudness\":99}\n"_ba + kept << false;
        QTest::newRow("no header") << kept << false;
        QTest::newRow("last line cut short")
            << header + kept + R"({"path":"/m/a.mp3","size":)"_ba << true;
        QTest::newRow("wrong types")
            << header + R"({"path":"/m/a.mp3","size":"x","modified":1})"_ba + "\n" + kept << true;
        QTest::newRow("not an object") << header + "[1,2,3]\n"_ba + kept << true;
    }
    void whatCannotBeReadIsLeftOut()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, keeps);
        QTemporaryDir dir;
        const QString track = TestMedia::textFile(dir.path(), u"a.mp3"_s, "sound");
        const LoudnessCache::Stamp stamp = *LoudnessCache::stamp(track);
        // Built before its file exists, so the rows that keep the entry pass only if the file is
        // not read until it is needed.
        LoudnessCache broken(dir.path());
        QVERIFY(!TestMedia::textFile(dir.path(), u"loudness.jsonl"_s, content).isEmpty());
        QCOMPARE(broken.find(u"/m/kept.mp3"_s, {1, 1}).has_value(), keeps);
        QVERIFY(!broken.find(u"/m/a.mp3"_s, {1, 1}));
        broken.store(track, stamp, {-20.0, -8.0});

        // The store must leave a readable file whatever was there before. After the line cut
        // short, which has no newline, the new entry must not run into the remains.
        LoudnessCache again(dir.path());
        QVERIFY(again.find(track, stamp) == TrackLoudness({-20.0, -8.0}));
        QCOMPARE(again.find(u"/m/kept.mp3"_s, {1, 1}) == TrackLoudness({-9.5, -1.0}), keeps);
    }

    // A store adds a line; the file is written afresh before old lines outnumber the entries.
    void storesAppendAndTheFileStaysSmall()
    {
        QTemporaryDir dir;
        const QString a = TestMedia::textFile(dir.path(), u"a.mp3"_s, "a");
        const QString b = TestMedia::textFile(dir.path(), u"b.mp3"_s, "b");
        const LoudnessCache::Stamp stamp = *LoudnessCache::stamp(a);
        LoudnessCache cache(dir.path());
        // Stored once and first, so this entry has to survive each rewrite that the stores of the
        // other track bring about.
        cache.store(b, stamp, {-10.0, -2.0});
        for (int k = 0; k < 20; ++k)
            cache.store(a, stamp, {-10.0 - k, -2.0});
        QFile file(cache.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One header and at most two lines for each of the two entries make 5; appending alone
        // would give 22 lines, the header and 21 stores.
        QVERIFY2(file.readAll().count('\n') <= 1 + 2 * 2, qPrintable(cache.fileName()));
        LoudnessCache again(dir.path());
        // The last of the 20 stores wins: -10 - 19 = -29.
        QVERIFY(again.find(a, stamp) == TrackLoudness({-29.0, -2.0}));
        QVERIFY(again.find(b, stamp) == TrackLoudness({-10.0, -2.0}));

        // A cache file removed meanwhile is written anew, header and all.
        QVERIFY(QFile::remove(cache.fileName()));
        // The header matters here, since a file without one is discarded when read.
        cache.store(b, stamp, {-12.0, -2.0});
        QVERIFY(LoudnessCache(dir.path()).find(b, stamp) == TrackLoudness({-12.0, -2.0}));
    }

    void stampsOnlyReadableFiles()
    {
        QTemporaryDir dir;
        // A folder exists but is no file to measure, so it gets no stamp, just like a missing
        // path.
        QVERIFY(!LoudnessCache::stamp(dir.path()));
        QVERIFY(!LoudnessCache::stamp(dir.filePath(u"gone.mp3"_s)));
        QVERIFY(LoudnessCache::defaultFolder().endsWith(u"/Vandrel"_s));
    }
};

QTEST_GUILESS_MAIN(TestLoudnessCache)
#include "tst_loudnesscache.moc"
