/*
 * Has ffmpeg write the same tags into several file formats and checks what TagReader reads back.
 * initTestCase makes one untagged tone, which serves as the source of the tagged files and as the
 * example of a file without tags. If sox or ffmpeg cannot do its part, the tests are skipped and
 * do not fail.
 */
#include "TestMedia.h"

#include "platform/TagReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTagReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The length is 3.4 seconds because the tags hold whole seconds: the tests expect 3.
        m_plain = TestMedia::tone(m_dir.path(), u"plain.wav"_s, 3.4);
        if (m_plain.isEmpty())
            QSKIP("sox could not make a tone");
    }

    // What TagLib reads of each container, ISRC included where the tag format holds one.
    void everyTag_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("isrc");
        QTest::newRow("ID3v2") << u"mp3"_s << u"DEA123456789"_s;
        QTest::newRow("FLAC") << u"flac"_s << u"DEA123456789"_s;
        QTest::newRow("Vorbis") << u"ogg"_s << u"DEA123456789"_s;
        QTest::newRow("MP4, which holds no ISRC here") << u"m4a"_s << QString();
    }
    void everyTag()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, isrc);
        // ffmpeg chooses the container by the suffix of this path, so the suffix column alone
        // decides the tag format under test.
        const QString path = m_dir.filePath(u"tagged."_s + suffix);
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s,
                     {u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, m_plain, u"-metadata"_s,
                      u"artist=Die Band"_s, u"-metadata"_s, u"title=Das Lied"_s, u"-metadata"_s,
                      u"album=Die Platte"_s, u"-metadata"_s, u"date=1987"_s, u"-metadata"_s,
                      u"genre=Pop"_s, u"-metadata"_s, u"ISRC=DEA123456789"_s, path});
        if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
            QSKIP("ffmpeg could not write the file");
        const TrackTags tags = TagReader(path).tags();
        QCOMPARE(tags.artist, u"Die Band"_s);
        QCOMPARE(tags.title, u"Das Lied"_s);
        QCOMPARE(tags.album, u"Die Platte"_s);
        QCOMPARE(tags.year, u"1987"_s);
        QCOMPARE(tags.genre, u"Pop"_s);
        QCOMPARE(tags.isrc, isrc);
        QCOMPARE(tags.seconds, 3);
    }

    void untaggedFileHasItsLengthOnly()
    {
        const TrackTags tags = TagReader(m_plain).tags();
        // Even without tags the length is known, as it comes from the audio. A missing file gives
        // default tags, with no length either.
        QCOMPARE(tags, (TrackTags{{}, {}, {}, {}, {}, {}, 3}));
        QCOMPARE(TagReader(m_dir.filePath(u"missing.mp3"_s)).tags(), TrackTags());
    }

private:
    QTemporaryDir m_dir;
    QString m_plain;
};

QTEST_GUILESS_MAIN(TestTagReader)
#include "tst_tagreader.moc"
