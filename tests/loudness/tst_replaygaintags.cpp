/*
 * Checks that gain and peak tags are read from real files and turned into loudness and peak in dB,
 * and that the text parsers refuse what is no usable number. The format test makes a tone, makes
 * sure it has no gain yet, writes the tag with LevelMedia and reads it back. Further tests cover
 * two tag types in one MP3, files that yield no gain, and the parsers on bare strings.
 */
#include "LevelMedia.h"
#include "TestMedia.h"

#include "loudness/ReplayGainTags.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using LevelMedia::Tag;

// QTest keeps table values as QVariant, which needs the enum as a metatype. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(LevelMedia::Tag)

namespace {

// Stands for "no peak" in the tables.
constexpr double none = -1000;

} // namespace

class TestReplayGainTags : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and alive until the last has run, so files made in a _data function are
    // still there for its rows. File names must differ between rows, or a tag written for one
    // would show up in another.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void readsTheTrackGainOfEachFormat_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Tag>("tag");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<double>("loudness");
        QTest::addColumn<double>("peakDb");
        // Loudness = -18 - gain on the ReplayGain 2.0 reference; the peak is linear.
        QTest::newRow("MP3, ID3v2 TXXX")
            << u"a.mp3"_s << Tag::Id3v2 << u"-6.54 dB"_s << u"0.891251"_s << -11.46 << -1.0;
        // A gain of +2.10 gives -18 - 2.1 = -20.1, and a linear peak of 0.5 gives 20 * log10(0.5)
        // = -6.0206 dB.
        QTest::newRow("MP3, lower-case TXXX")
            << u"b.mp3"_s << Tag::Id3v2Lower << u"+2.10 dB"_s << u"0.5"_s << -20.1 << -6.0206;
        QTest::newRow("MP3, APE") << u"c.mp3"_s << Tag::Ape << u"-3.00 dB"_s << QString() << -15.0
                                  << none;
        QTest::newRow("FLAC, Vorbis comment")
            << u"d.flac"_s << Tag::Xiph << u"-9.5 dB"_s << u"1.0"_s << -8.5 << 0.0;
        QTest::newRow("Ogg Vorbis, comma decimal")
            << u"e.ogg"_s << Tag::Xiph << u"-4,25 dB"_s << QString() << -13.75 << none;
        QTest::newRow("M4A, iTunes freeform atom")
            << u"f.m4a"_s << Tag::Mp4 << u"1.5 dB"_s << u"0.25"_s << -19.5 << -12.0412;
        // Q7.8 on the -23 LUFS reference: -1280 / 256 = -5 dB, so -18 LUFS; no peak.
        QTest::newRow("Opus, R128")
            << u"g.opus"_s << Tag::R128 << u"-1280"_s << QString() << -18.0 << none;
        // The same container as the row before but the other reference: -18 + 2 = -16, not counted
        // from -23.
        QTest::newRow("Opus, ReplayGain comment")
            << u"h.opus"_s << Tag::Xiph << u"-2 dB"_s << u"0.5"_s << -16.0 << -6.0206;
    }
    void readsTheTrackGainOfEachFormat()
    {
        QFETCH(QString, fileName);
        QFETCH(Tag, tag);
        QFETCH(QString, gain);
        QFETCH(QString, peak);
        QFETCH(double, loudness);
        QFETCH(double, peakDb);
        const QString path = TestMedia::tone(m_dir.path(), fileName, 1.0);
        QVERIFY(!path.isEmpty());
        // A fresh tone has no gain, so what is read below can only come from writeGain.
        QVERIFY(!ReplayGainTags::read(path));
        QVERIFY(LevelMedia::writeGain(path, tag, gain, peak));

        const std::optional<TrackLoudness> level = ReplayGainTags::read(path);
        QVERIFY(level);
        QVERIFY(level->loudness);
        QVERIFY2(std::abs(*level->loudness - loudness) < 1e-6,
                 qPrintable(QString::number(*level->loudness)));
        // A missing peak must stay missing and not turn into some default level.
        QCOMPARE(level->peak.has_value(), peakDb != none);
        // The peak tolerance is wider than that for loudness because the table gives the decibels
        // rounded.
        if (level->peak)
            QVERIFY2(std::abs(*level->peak - peakDb) < 1e-3,
                     qPrintable(QString::number(*level->peak)));
    }

    // TagLib takes an ID3v2 tag that has a title for the file's tag and hides the APE tag
    // behind it; the gain is still found there.
    void findsTheApeGainBehindAnId3v2Title()
    {
        const QString path = TestMedia::tone(m_dir.path(), u"both.mp3"_s, 1.0);
        // Two separate saves: the second must keep the title written by the first, or the case
        // under test would not arise.
        QVERIFY(LevelMedia::writeTitle(path, u"Song"_s));
        QVERIFY(LevelMedia::writeGain(path, Tag::Ape, u"-1.0 dB"_s));
        const std::optional<TrackLoudness> level = ReplayGainTags::read(path);
        QVERIFY(level);
        // -18 - (-1) = -17.
        QCOMPARE(*level->loudness, -17.0);
    }

    void noGainForFilesWithoutOne_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("untagged WAV") << TestMedia::tone(m_dir.path(), u"plain.wav"_s, 1.0);
        // The suffix promises an MP3, the content is plain text.
        QTest::newRow("text") << TestMedia::textFile(m_dir.path(), u"t.mp3"_s, "not audio");
        QTest::newRow("empty") << TestMedia::zeroByteFile(m_dir.path(), u"z.flac"_s);
        QTest::newRow("missing") << m_dir.filePath(u"gone.mp3"_s);
        // Opening a named pipe for its tags would wait for a writer forever.
        QTest::newRow("named pipe") << TestMedia::namedPipe(m_dir.path(), u"fifo.mp3"_s);
        // A proper FLAC file whose gain field is present but holds a word, so it is the text that
        // has to be refused.
        const QString broken = TestMedia::tone(m_dir.path(), u"broken.flac"_s, 1.0);
        LevelMedia::writeGain(broken, Tag::Xiph, u"loud"_s);
        QTest::newRow("gain no number") << broken;
    }
    void noGainForFilesWithoutOne()
    {
        QFETCH(QString, path);
        QVERIFY(!ReplayGainTags::read(path));
    }

    void parsesTheTagTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("gain");
        QTest::newRow("plain") << u"-6.54 dB"_s << -6.54;
        QTest::newRow("plus, no unit") << u"+2.1"_s << 2.1;
        // Blanks around the text, a missing space before the unit and its upper case are all
        // accepted.
        QTest::newRow("blanks, DB") << u"  -0.5DB "_s << -0.5;
        QTest::newRow("comma") << u"-6,54 dB"_s << -6.54;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("word") << u"loud"_s << none;
        // This is a valid number, so only a limit on the range can refuse it.
        QTest::newRow("far too large") << u"1e9 dB"_s << none;
        QTest::newRow("nan") << u"nan"_s << none;
    }
    void parsesTheTagTexts()
    {
        QFETCH(QString, text);
        QFETCH(double, gain);
        const std::optional<double> parsed = ReplayGainTags::parseGain(text);
        QCOMPARE(parsed.has_value(), gain != none);
        if (parsed)
            QCOMPARE(*parsed, gain);
    }

    void parsesPeaksAndR128()
    {
        // Linear full scale is 0 dB. Zero and negative peaks have no logarithm and give no value.
        QCOMPARE(*ReplayGainTags::parsePeak(u"1.000000"_s), 0.0);
        QVERIFY(!ReplayGainTags::parsePeak(u"0"_s));
        QVERIFY(!ReplayGainTags::parsePeak(u"-0.5"_s));
        // -512 / 256 = -2 dB. This is the bare gain, not yet moved to another reference.
        QCOMPARE(*ReplayGainTags::parseR128(u"-512"_s), -2.0);
        QCOMPARE(*ReplayGainTags::parseR128(u" 384 "_s), 1.5);
        QVERIFY(!ReplayGainTags::parseR128(u"1.5"_s));
        // Beyond 32767, the largest value of the signed 16-bit Q7.8 format.
        QVERIFY(!ReplayGainTags::parseR128(u"40000"_s));
    }
};

QTEST_GUILESS_MAIN(TestReplayGainTags)
#include "tst_replaygaintags.moc"
