/*
 * Checks that a pronunciation list and its name clean-up rules share one text file without
 * disturbing each other. The round trip joins list and rules with withRules(), saves them,
 * compares the raw bytes and loads them back as parsed pairs and rules. The second test skips the
 * disk and hands text straight to parse(), to pin down which "#rule" lines count.
 */
#include "settings/PronunciationFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using NameCleanUp::Rule;

// A test column stores its values by meta type, so the rules need one for addColumn and QFETCH.
Q_DECLARE_METATYPE(NameCleanUp::Rules)

class TestPronunciationFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rules are comment lines: a file with them is the same list without them.
    void rulesRoundTrip_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<NameCleanUp::Rules>("rules");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no rules: the list as typed")
            << u"AC/DC = A C D C"_s << NameCleanUp::Rules{} << "AC/DC = A C D C\n"_ba;
        // The rules are named here in another order than the file writes them, and still compare
        // equal after loading.
        QTest::newRow("rules before the list")
            << u"# mine\nAC/DC = A C D C\n"_s
            << NameCleanUp::Rules{Rule::Featuring, Rule::DropRemarks}
            << "#rule drop-remarks\n#rule featuring\n# mine\nAC/DC = A C D C\n"_ba;
        QTest::newRow("all rules, no list")
            << QString()
            << NameCleanUp::Rules{Rule::DropRemarks, Rule::DropTrackNumbers,
                                  Rule::UnderscoreAsSpace, Rule::Featuring}
            << "#rule drop-remarks\n#rule drop-track-numbers\n#rule underscore-as-space\n"
               "#rule featuring\n"_ba;
    }
    void rulesRoundTrip()
    {
        QFETCH(QString, list);
        QFETCH(NameCleanUp::Rules, rules);
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pronunciations.txt"_s);
        QCOMPARE(PronunciationFile::save(path, Pronunciations::withRules(list, rules)), QString());
        // Opened without text mode, so that line ends are compared as they lie on disk.
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), file);

        const PronunciationFile::Loaded loaded = PronunciationFile::load(path);
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.parsed.cleanUps, rules);
        QCOMPARE(loaded.parsed.pairs, Pronunciations::parse(list).pairs);
        QVERIFY(loaded.parsed.malformed.isEmpty());
        // Both sides are trimmed because saving may have added the last line break, as in the
        // first row.
        QCOMPARE(Pronunciations::withoutRules(loaded.text).trimmed(), list.trimmed());
    }

    void ruleLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NameCleanUp::Rules>("rules");
        QTest::newRow("an older file") << u"# names\nfeat. = featuring\n"_s << NameCleanUp::Rules{};
        QTest::newRow("blanks and CRLF")
            << u"  #rule   featuring  \r\nx = y\r\n"_s << NameCleanUp::Rules{Rule::Featuring};
        // "shout" names no rule, and "#rulefeaturing" lacks the blank after "#rule"; neither
        // counts as malformed.
        QTest::newRow("an unknown rule is a comment")
            << u"#rule shout\n#rulefeaturing\n"_s << NameCleanUp::Rules{};
    }
    void ruleLines()
    {
        QFETCH(QString, text);
        QFETCH(NameCleanUp::Rules, rules);
        const Pronunciations::Parsed parsed = Pronunciations::parse(text);
        QCOMPARE(parsed.cleanUps, rules);
        QVERIFY(parsed.malformed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPronunciationFile)
#include "tst_pronunciationfile.moc"
