/*
 * Checks what a set of clean-up rules makes of a name. apply_data() fills a table of rule set, raw
 * name and expected result, and Qt Test calls apply() once for each row. Most rows switch on a
 * single rule, so a failure points at that rule; two switch on all four to see them work together.
 * The last test goes through SpokenName::spoken() instead, to pin the clean-up's place before the
 * pronunciation list.
 */
#include "platform/NameCleanUp.h"
#include "platform/SpokenName.h"

#include <QTest>

using namespace Qt::StringLiterals;
using NameCleanUp::Rule;

// addColumn() and QFETCH find a column's type through its meta type, which Rules gets here.
Q_DECLARE_METATYPE(NameCleanUp::Rules)

class TestNameCleanUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apply_data()
    {
        QTest::addColumn<NameCleanUp::Rules>("rules");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        const NameCleanUp::Rules all{Rule::DropRemarks, Rule::DropTrackNumbers,
                                     Rule::UnderscoreAsSpace, Rule::Featuring};

        // The name holds something for each of the four rules, and stray spaces too: an empty set
        // must not even tidy those.
        QTest::newRow("none switched on: as it was")
            << NameCleanUp::Rules{} << u" 01 - Song_Name (Live)  feat. X"_s
            << u" 01 - Song_Name (Live)  feat. X"_s;

        QTest::newRow("remastered in brackets") << NameCleanUp::Rules{Rule::DropRemarks}
                                                << u"Heroes (Remastered 2011)"_s << u"Heroes"_s;
        QTest::newRow("live in square brackets")
            << NameCleanUp::Rules{Rule::DropRemarks} << u"Song [Live]"_s << u"Song"_s;
        // Taken from the middle, the remark must leave one space behind, not two.
        QTest::newRow("radio edit, any case")
            << NameCleanUp::Rules{Rule::DropRemarks} << u"Song (RADIO EDIT) Reprise"_s
            << u"Song Reprise"_s;
        QTest::newRow("a dashed tail")
            << NameCleanUp::Rules{Rule::DropRemarks} << u"Song - Remastered 2009"_s << u"Song"_s;
        QTest::newRow("dashed tails one after another")
            << NameCleanUp::Rules{Rule::DropRemarks} << u"Song – Live at Wembley - 2011 Remaster"_s
            << u"Song"_s;
        QTest::newRow("brackets without a remark word stay")
            << NameCleanUp::Rules{Rule::DropRemarks}
            << u"(I Can't Get No) Satisfaction (Tiësto Remix)"_s
            << u"(I Can't Get No) Satisfaction (Tiësto Remix)"_s;
        // Both "Alive" and "Deliverance" contain "live".
        QTest::newRow("a remark word inside a longer word is none")
            << NameCleanUp::Rules{Rule::DropRemarks} << u"Song (Alive) - Deliverance"_s
            << u"Song (Alive) - Deliverance"_s;
        // Dropping the remark would leave an empty name.
        QTest::newRow("a name that is all remark stays")
            << NameCleanUp::Rules{Rule::DropRemarks} << u"[Live]"_s << u"[Live]"_s;

        QTest::newRow("track number with a dash")
            << NameCleanUp::Rules{Rule::DropTrackNumbers} << u"01 - Song"_s << u"Song"_s;
        QTest::newRow("track number with a full stop")
            << NameCleanUp::Rules{Rule::DropTrackNumbers} << u"1. Song"_s << u"Song"_s;
        // No dash or full stop here: the zero alone tells 07 from the 99 of the next row.
        QTest::newRow("track number with a leading zero")
            << NameCleanUp::Rules{Rule::DropTrackNumbers} << u"07 Song"_s << u"Song"_s;
        QTest::newRow("a number that is part of the name")
            << NameCleanUp::Rules{Rule::DropTrackNumbers} << u"99 Luftballons"_s
            << u"99 Luftballons"_s;
        QTest::newRow("a decimal")
            << NameCleanUp::Rules{Rule::DropTrackNumbers} << u"2.0 Remix"_s << u"2.0 Remix"_s;
        QTest::newRow("a name that is all number stays")
            << NameCleanUp::Rules{Rule::DropTrackNumbers} << u"1999"_s << u"1999"_s;

        QTest::newRow("underscores") << NameCleanUp::Rules{Rule::UnderscoreAsSpace}
                                     << u"My_Song__Name"_s << u"My Song Name"_s;

        QTest::newRow("feat. and ft.")
            << NameCleanUp::Rules{Rule::Featuring} << u"A feat. B, C Ft. D"_s
            << u"A featuring B, C featuring D"_s;
        // "Defeat." ends in feat. and "Left." in ft., each with a letter before it.
        QTest::newRow("not inside a word")
            << NameCleanUp::Rules{Rule::Featuring} << u"Defeat. Left."_s << u"Defeat. Left."_s;

        // With spaces for underscores this reads "01 - Song (Remastered) feat. X"; number and
        // remark go, feat. is spelled out.
        QTest::newRow("all of them")
            << all << u"01_-_Song_(Remastered)_feat._X"_s << u"Song featuring X"_s;
        QTest::newRow("a featuring remark stays, read out")
            << all << u"Song (feat. X) [Live]"_s << u"Song (featuring X)"_s;
    }
    void apply()
    {
        QFETCH(NameCleanUp::Rules, rules);
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(NameCleanUp::apply(rules, name), cleaned);
    }

    // Before the pronunciation list, so the list sees the cleaned name.
    void beforeThePronunciations()
    {
        // "mit" can only come out if ft. has become "featuring" before the list is applied, and
        // "nie" would come out if the list still saw the underscore.
        const NameReading reading{{{u"featuring"_s, u"mit"_s}, {u"Song_Name"_s, u"nie"_s}},
                                  {Rule::Featuring, Rule::UnderscoreAsSpace},
                                  u"de"_s};
        QCOMPARE(SpokenName::spoken(u"Song_Name ft. X"_s, reading), u"Song Name mit X"_s);
    }
};

QTEST_GUILESS_MAIN(TestNameCleanUp)
#include "tst_namecleanup.moc"
