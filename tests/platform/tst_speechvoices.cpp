/*
 * Checks the way a name takes to the speech engine: words replaced from a pronunciation list, the
 * result cut to a length cap, then split into runs that each carry the voice to read them. Qt Test
 * calls each slot once per row of the slot with the same name and _data, so the columns there and
 * the QFETCH names have to agree. The text rules are tested on fixed input, with a fixed list of
 * languages in place of the engine's own. The last slot looks that list up in the real engine,
 * which ties the rows to voices that can be used.
 */
#include "platform/Pronunciations.h"
#include "platform/SpeechEngine.h"
#include "platform/SpeechRuns.h"
#include "platform/SpokenName.h"
#include "platform/VoiceList.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the engine's voices in the split rows. A language added here must exist in the
// real espeak-ng data too, since theScriptVoicesAreInstalled looks up each entry. Ukrainian is
// absent, and the row with the uk phrase voice relies on that.
const QStringList Installed{u"de"_s,  u"en-gb"_s, u"ru"_s, u"el"_s, u"ja"_s,
                            u"cmn"_s, u"ko"_s,    u"ar"_s, u"he"_s};

// "voice:text" a run, for readable failures.
QStringList described(const QList<SpeechRuns::Run>& runs)
{
    QStringList out;
    for (const SpeechRuns::Run& r : runs)
        out << r.voice + u':' + r.text;
    return out;
}

// The phrase is 48 characters long with its closing blank, so ten passes give exactly 480. The
// final cut takes effect only if the phrase is changed to a length that does not divide 480.
QString longTitle()
{
    QString title;
    while (title.size() < 480)
        title += u"Remembrance of the lighthouse keeper's daughter "_s;
    return title.left(480);
}

} // namespace

class TestSpeechVoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A name as the announcement speaks it: capped, then split into runs and voices.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phraseVoice");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("runs");

        QTest::newRow("Latin") << u"Björk - Jóga"_s << u"de"_s << Installed
                               << QStringList{u"de:Björk - Jóga"_s};
        QTest::newRow("Cyrillic") << u"Кино"_s << u"de"_s << Installed << QStringList{u"ru:Кино"_s};
        // The phrase voice reads this script itself, so the name stays with uk although uk is not
        // among the installed languages and ru is.
        QTest::newRow("Cyrillic in a Cyrillic phrase voice")
            << u"Океан Ельзи"_s << u"uk"_s << Installed << QStringList{u"uk:Океан Ельзи"_s};
        // With ru missing, another installed language of the same script takes over.
        QTest::newRow("Cyrillic without Russian")
            << u"Кино"_s << u"de"_s << QStringList{u"de"_s, u"bg"_s} << QStringList{u"bg:Кино"_s};
        QTest::newRow("Greek") << u"Βαγγέλης"_s << u"de"_s << Installed
                               << QStringList{u"el:Βαγγέλης"_s};
        // The split goes by script and not by language: the kanji go to the Chinese voice even
        // though kana follow in the same name.
        QTest::newRow("Japanese kana and kanji") << u"宇多田ヒカル"_s << u"de"_s << Installed
                                                 << QStringList{u"cmn:宇多田"_s, u"ja:ヒカル"_s};
        QTest::newRow("Japanese long vowel mark stays with its kana")
            << u"ヘビーローテーション"_s << u"de"_s << Installed
            << QStringList{u"ja:ヘビーローテーション"_s};
        // The expected text is in full-width kana, so the name is normalised on its way and not
        // just cut into runs.
        QTest::newRow("half-width kana")
            << u"ｶﾀｶﾅ"_s << u"de"_s << Installed << QStringList{u"ja:カタカナ"_s};
        QTest::newRow("Chinese") << u"周杰伦"_s << u"de"_s << Installed
                                 << QStringList{u"cmn:周杰伦"_s};
        QTest::newRow("Korean") << u"방탄소년단"_s << u"de"_s << Installed
                                << QStringList{u"ko:방탄소년단"_s};
        // Blanks, dashes and brackets belong to no script and stay with the run before them. That
        // is why the opening bracket ends the Japanese run and the German one starts at "Live)".
        QTest::newRow("Latin and Japanese")
            << u"AKB48 - ヘビーローテーション (Live)"_s << u"de"_s << Installed
            << QStringList{u"de:AKB48 - "_s, u"ja:ヘビーローテーション ("_s, u"de:Live)"_s};
        QTest::newRow("full-width Latin")
            << u"ＡＢＣ"_s << u"de"_s << Installed << QStringList{u"de:ABC"_s};
        // The input holds each diaeresis as a character of its own after the letter. A run that
        // broke between the two would leave the mark without its letter.
        QTest::newRow("combining marks stay on their letter")
            << u"Mo\u0308tley Cru\u0308e"_s << u"de"_s << Installed
            << QStringList{u"de:Mötley Crüe"_s};
        // A name that no voice can read gives no run at all, not a run with empty text.
        QTest::newRow("no voice reads it") << u"བོད་སྐད"_s << u"de"_s << Installed << QStringList{};
        // The dropped word had a blank on either side, and one of them goes with it, so the two
        // Latin words join into one run.
        QTest::newRow("left out between Latin words")
            << u"Kraftwerk བོད Live"_s << u"de"_s << Installed
            << QStringList{u"de:Kraftwerk Live"_s};
        // Without cmn the kanji are left out. The Japanese voice is not given them in its place
        // and gets the kana alone.
        QTest::newRow("Han without a Chinese voice")
            << u"浜崎あゆみ"_s << u"de"_s << QStringList{u"de"_s, u"ja"_s}
            << QStringList{u"ja:あゆみ"_s};
        // The expected text comes from capped itself, so this row shows that a long Latin title
        // stays one run. Where the cut falls is checked in theLongTitleIsCutAtAWord.
        QTest::newRow("480-character title")
            << longTitle() << u"de"_s << Installed
            << QStringList{u"de:"_s + SpokenName::capped(longTitle())};
        QTest::newRow("markup is only text")
            << u"<voice name='ru'>x</voice>"_s << u"de"_s << Installed
            << QStringList{u"de:<voice name='ru'>x</voice>"_s};
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, phraseVoice);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, runs);
        // The empty reading has no pronunciations and no language, so these rows expect signs such
        // as ( and < to come through unchanged. The cap is applied before the split and therefore
        // counts for the whole name, not for each run.
        QCOMPARE(described(SpeechRuns::split(SpokenName::spoken(name, {}), phraseVoice, installed)),
                 runs);
    }

    void theLongTitleIsCutAtAWord()
    {
        const QString spoken = SpokenName::spoken(longTitle(), {});
        QVERIFY(spoken.size() <= SpokenName::maxLength);
        // Guards against cutting too much. Two passes of the phrase fill 96 characters, so a cap
        // of 100 falls inside the third "Remembrance"; without that piece and the blank before it,
        // 95 characters remain.
        QVERIFY(spoken.size() > SpokenName::maxLength - 20);
        // The title is far longer than the cap, so there is a character after the cut for the next
        // check to look at.
        QVERIFY(longTitle().startsWith(spoken));
        // Ends on a whole word: the next character of the title is no letter.
        QVERIFY(!longTitle().at(spoken.size()).isLetter());
        QVERIFY(!spoken.back().isSpace());
    }

    void cap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("capped");
        const QString hundred = QString(99, u'a') + u'b';
        QTest::newRow("short") << u"Das Model"_s << u"Das Model"_s;
        QTest::newRow("exactly the cap") << hundred << hundred;
        // 95 letters, a blank and "wordy" make 101 characters, one too many, so the whole word
        // goes and its blank with it.
        QTest::newRow("a word over the cap goes whole")
            << QString(95, u'a') + u" wordy"_s << QString(95, u'a');
        // 95 letters and " word" make exactly 100, and the next character is a blank, so the cut
        // already falls at the end of a word.
        QTest::newRow("a word that ends at the cap stays")
            << QString(95, u'a') + u" word more"_s << QString(95, u'a') + u" word"_s;
        // There is no earlier word end to go back to, so the text is cut hard at the cap.
        QTest::newRow("one endless word") << QString(150, u'x') << QString(100, u'x');
        // Each sign takes two UTF-16 units, and the cap counts units: 80 signs are 160 units, of
        // which 50 whole signs fill the 100.
        QTest::newRow("no pair of a surrogate split")
            << QString(u"\U0001D11E"_s).repeated(80) << QString(u"\U0001D11E"_s).repeated(50);
    }
    void cap()
    {
        QFETCH(QString, text);
        QFETCH(QString, capped);
        QCOMPARE(SpokenName::capped(text), capped);
    }

    // Han text has no blanks to cut at. The exact place is left open here, but a cut that threw
    // away half of the cap or more would fail.
    void capOfCjkStaysWithinTheCap()
    {
        const QString han = QString(u"周杰伦"_s).repeated(60);
        const QString capped = SpokenName::capped(han);
        QVERIFY2(capped.size() > 50 && capped.size() <= 100, qPrintable(capped));
        QVERIFY(han.startsWith(capped));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QList<int>>("malformed");
        QTest::newRow("empty") << QString() << QStringList{} << QList<int>{};
        // The row mixes both line ends, and "#x = y" shows that a comment is skipped even when it
        // would make a valid pair. Blanks round either form are dropped.
        QTest::newRow("pairs, comments and blank lines")
            << u"# names\r\nAC/DC = A C D C\r\n\r\n  feat.=featuring  \n#x = y\n"_s
            << QStringList{u"AC/DC|A C D C"_s, u"feat.|featuring"_s} << QList<int>{};
        QTest::newRow("the first equals sign splits")
            << u"a=b = c"_s << QStringList{u"a|b = c"_s} << QList<int>{};
        QTest::newRow("an empty spoken form is silence")
            << u"(Remastered) ="_s << QStringList{u"(Remastered)|"_s} << QList<int>{};
        QTest::newRow("malformed lines, the others apply")
            << u"no pair here\nSigur Rós = Sigur Ross\n= nothing written\n"_s
            << QStringList{u"Sigur Rós|Sigur Ross"_s} << QList<int>{1, 3};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pairs);
        QFETCH(QList<int>, malformed);
        const Pronunciations::Parsed parsed = Pronunciations::parse(text);
        QStringList got;
        for (const Pronunciation& p : parsed.pairs)
            got << p.written + u'|' + p.spoken;
        QCOMPARE(got, pairs);
        QList<int> lines;
        for (const auto& [number, line] : parsed.malformed)
            lines << number;
        QCOMPARE(lines, malformed);
    }

    void apply_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        // The entries overlap on purpose: AC is part of AC/DC, and A leads to B, which leads to C.
        // The rows on the longest form and on repeated replacement need these pairs.
        const QString list = u"AC/DC = A C D C\nfeat. = featuring\nCat = Katze\n"
                             "AC = Ay See\nA = B\nB = C\n"_s;
        QTest::newRow("slashes in the written form")
            << list << u"AC/DC live"_s << u"A C D C live"_s;
        QTest::newRow("without regard to case") << list << u"ac/dc"_s << u"A C D C"_s;
        QTest::newRow("a form that ends in a full stop")
            << list << u"Eminem feat. Rihanna"_s << u"Eminem featuring Rihanna"_s;
        // Matching ignores case, so without the check for word limits "cat" would also be found in
        // the middle of "Concatenate".
        QTest::newRow("not inside a longer word")
            << list << u"Catalina Concatenate"_s << u"Catalina Concatenate"_s;
        QTest::newRow("beside punctuation") << list << u"(Cat), Cat."_s << u"(Katze), Katze."_s;
        // If the shorter form were tried first, "AC/DC" would become "Ay See/DC" and the longer
        // entry could no longer match.
        QTest::newRow("the longest form wins")
            << list << u"AC/DC and AC"_s << u"A C D C and Ay See"_s;
        // Replacing in the result once more would turn the B into C.
        QTest::newRow("what was put in is not replaced again") << list << u"A"_s << u"B"_s;
        QTest::newRow("non-Latin") << u"Кино = Kino"_s << u"Группа Кино"_s << u"Группа Kino"_s;
        QTest::newRow("empty list") << QString() << u"AC/DC"_s << u"AC/DC"_s;
    }
    void apply()
    {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        QCOMPARE(Pronunciations::apply(Pronunciations::parse(list).pairs, name), spoken);
    }

    // One letter grows to 150 by the replacement and is then cut to 100. With the cap first, the
    // single letter would pass and all 150 would be spoken.
    void pronunciationsBeforeTheCap()
    {
        const QList<Pronunciation> said{{u"x"_s, QString(150, u'y')}};
        QCOMPARE(SpokenName::spoken(u"x"_s, {said, {}, {}}), QString(100, u'y'));
    }

    void voiceList()
    {
        const QList<Voice> listed{
            {u"ru"_s, u"Russian"_s, u"zle/ru"_s},
            {u"yue"_s, u"Chinese_(Cantonese)"_s, u"sit/yue"_s},
            {u"de"_s, u"German"_s, u"gmw/de"_s},
            {u"yue"_s, u"Chinese_(Cantonese,_latin_as_Jyutping)"_s, u"sit/yue-Latn-jyutping"_s},
            {u"en-GB"_s, u"English_(Great_Britain)"_s, u"gmw/en"_s}};
        // Four things change at once: language codes become lower case, underscores in names
        // become blanks, the second yue entry is dropped in favour of the first, and the voices
        // are sorted by their shown name.
        const QList<Voice> voices = VoiceList::fromEngine(listed);
        QStringList shown;
        for (const Voice& v : voices)
            shown << v.language + u'|' + v.name + u'|' + v.identifier;
        QCOMPARE(shown, (QStringList{u"yue|Chinese (Cantonese)|sit/yue"_s,
                                     u"en-gb|English (Great Britain)|gmw/en"_s,
                                     u"de|German|gmw/de"_s, u"ru|Russian|zle/ru"_s}));
        // The code is found in any case. An unknown one gives a null pointer, which callers have
        // to expect.
        QCOMPARE(VoiceList::find(voices, u"RU"_s)->identifier, u"zle/ru"_s);
        QCOMPARE(VoiceList::find(voices, u"xx"_s), nullptr);
    }

    // The voices the rules above hand names to are there in the installed espeak-ng data.
    void theScriptVoicesAreInstalled()
    {
        const QList<Voice> voices = SpeechEngine::installedVoices();
        for (const QString& language : Installed)
            QVERIFY2(VoiceList::find(voices, language), qPrintable(language));
    }
};

QTEST_GUILESS_MAIN(TestSpeechVoices)
#include "tst_speechvoices.moc"
