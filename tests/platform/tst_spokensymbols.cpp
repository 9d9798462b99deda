/*
 * Checks that symbols in a name are heard as a pause, as nothing or as the word for "and". What a
 * voice makes of a text cannot be seen from the text, so the first test has the espeak-ng program
 * print the phonemes of the spoken form and of a plain form and compares the two. The other tests
 * compare text directly. If the program is missing, initTestCase fails and Qt Test runs none of
 * them.
 */
#include "platform/SpokenName.h"
#include "platform/SpokenSymbols.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The phonemes espeak-ng reads the text as, in the voice of the language.
QString phonemes(const QString& language, const QString& text)
{
    // Many rows share a plain form, such as "A, B" for each pause in a language, so remembering
    // the answers saves starting the program again. A failed run is not stored, and the next call
    // tries anew.
    static QHash<QString, QString> known;
    const QString key = language + u'|' + text;
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    QProcess espeak;
    // -x prints the phoneme names and -q keeps the program from playing sound.
    espeak.start(u"espeak-ng"_s, {u"-v"_s, language, u"-x"_s, u"-q"_s, text});
    if (!espeak.waitForFinished(10000) || espeak.exitCode() != 0)
        return u"(espeak-ng failed)"_s;
    const QString read = QString::fromUtf8(espeak.readAllStandardOutput()).simplified();
    known.insert(key, read);
    return read;
}

// Languages with their words for "and", as a listener would write them.
const QList<std::pair<QString, QString>> languages{
    {u"de"_s, u"und"_s}, {u"en"_s, u"and"_s}, {u"ja"_s, u"と"_s},     {u"fr"_s, u"et"_s},
    {u"es"_s, u"y"_s},   {u"it"_s, u"e"_s},   {u"nl"_s, u"en"_s},     {u"pl"_s, u"i"_s},
    {u"sv"_s, u"och"_s}, {u"ru"_s, u"и"_s},   {u"en-gb"_s, u"and"_s}, {u"pt-br"_s, u"e"_s},
};

// Each of these must sound like "A, B". A closing bracket at the end of the name must not add a
// pause of its own.
const QStringList pauses{
    u"A・B"_s,   u"A･B"_s,    u"A·B"_s,   u"A • B"_s, u"A‧B"_s,    u"A/B"_s,    u"A ／ B"_s,
    u"A \\ B"_s, u"A＼B"_s,   u"A | B"_s, u"A~B"_s,   u"A 〜 B"_s, u"A～B"_s,   u"A → B"_s,
    u"A←B"_s,    u"A ↑ B"_s,  u"A ↓ B"_s, u"A ⇒ B"_s, u"A【B】"_s, u"A「B」"_s, u"A『B』"_s,
    u"A〈B〉"_s, u"A《B》"_s, u"A (B)"_s, u"A [B]"_s, u"A {B}"_s,  u"A <B>"_s,  u"A « B »"_s,
};

// Each of these must sound like "A B". Some emoji are several code points, such as a hand with a
// skin tone, a family or a flag, and have to vanish whole, since a leftover part could be read
// aloud.
const QStringList omitted{
    u"A ★ B"_s,  u"A☆B"_s,   u"A * B"_s,      u"A ✩ B"_s,        u"A ✪ B"_s,
    u"A ♥ B"_s,  u"A ♡ B"_s, u"A ❤️ B"_s, u"A ♪ B"_s,        u"A ♫ B"_s,
    u"A ♬ B"_s,  u"A ♩ B"_s, u"A 😀 B"_s,      u"A 👍🏽 B"_s, u"A 👨‍👩‍👧 B"_s,
    u"A 🇩🇪 B"_s, u"A ⭐ B"_s,
};

const QStringList ands{u"A & B"_s, u"A&B"_s, u"A＆B"_s, u"A + B"_s, u"A+B"_s, u"A ＋ B"_s};

} // namespace

class TestSpokenSymbols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty())
            QFAIL("espeak-ng (the program) is not installed; scripts/packages.txt names it");
    }

    // Each symbol in context reads as the plain pause, blank or word would, in each voice.
    void readAsThePlainForm_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        // Twelve languages with 28 pauses, 17 omitted symbols and 6 forms of "and" make 612 rows,
        // so one more symbol adds twelve.
        for (const auto& [language, andWord] : languages) {
            for (const QString& name : pauses)
                QTest::addRow("%s %s", qPrintable(language), qPrintable(name))
                    << language << name << u"A, B"_s;
            for (const QString& name : omitted)
                QTest::addRow("%s %s", qPrintable(language), qPrintable(name))
                    << language << name << u"A B"_s;
            for (const QString& name : ands)
                QTest::addRow("%s %s", qPrintable(language), qPrintable(name))
                    << language << name << u"A "_s + andWord + u" B"_s;
        }
        // espeak-ng's Japanese voice spells the kana round the dot one by one ("Japanese
        // letter"), and the German one names the dot ("japanisches Symbol").
        QTest::newRow("en a keycap is its digit") << u"en"_s << u"A 1️⃣ B"_s << u"A 1 B"_s;
        // Between kana the Japanese voice is to get a blank for the dot, while "A・B" among the
        // pauses expects a comma from the same voice.
        QTest::newRow("ja ファースト・ラブ")
            << u"ja"_s << u"ファースト・ラブ"_s << u"ファースト ラブ"_s;
        QTest::newRow("de ファースト・ラブ")
            << u"de"_s << u"ファースト・ラブ"_s << u"ファースト, ラブ"_s;
    }
    void readAsThePlainForm()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, plain);
        const QString spoken = SpokenName::spoken(name, {{}, {}, language});
        QCOMPARE(phonemes(language, spoken), phonemes(language, plain));
    }

    void text_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pronunciations");
        QTest::addColumn<QString>("spoken");
        // A name without symbols is not tidied: its double blank and the blanks at both ends stay.
        QTest::newRow("no symbols: as it was")
            << u"  Björk -  Jóga, live! "_s << QString() << u"  Björk -  Jóga, live! "_s;
        QTest::newRow("left out at the start and the end")
            << u"★ Star ♪"_s << QString() << u"Star"_s;
        // Neighbouring symbols count as one run. In "★/★" the pause outweighs the omitted stars,
        // and in "♥&♥" the word outweighs the hearts.
        QTest::newRow("a run reads as its strongest")
            << u"A ★/★ B ♥&♥ C"_s << QString() << u"A, B und C"_s;
        // The bracket alone would give a comma, but the exclamation mark already makes the voice
        // pause.
        QTest::newRow("no second pause after punctuation")
            << u"Hey! (Live)"_s << QString() << u"Hey! Live"_s;
        QTest::newRow("brackets round a part")
            << u"Song (Live) Mix"_s << QString() << u"Song, Live, Mix"_s;
        QTest::newRow("+ between numbers and at the end stays")
            << u"1+1 C++ Google+"_s << QString() << u"1+1 C++ Google+"_s;
        // The list has to come before the symbols, or the slash would turn into a pause and the
        // entry would no longer match.
        QTest::newRow("the pronunciation list first")
            << u"AC/DC & AC/DC"_s << u"AC/DC = A C D C"_s << u"A C D C und A C D C"_s;
        // The result has the "and" of the list and not the German "und", because no & is left when
        // the symbols are read.
        QTest::newRow("& spoken by the list")
            << u"Simon & Garfunkel"_s << u"& = and"_s << u"Simon and Garfunkel"_s;
    }
    void text()
    {
        QFETCH(QString, name);
        QFETCH(QString, pronunciations);
        QFETCH(QString, spoken);
        const NameReading reading{Pronunciations::parse(pronunciations).pairs, {}, u"de"_s};
        QCOMPARE(SpokenName::spoken(name, reading), spoken);
    }

    void andWord_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::newRow("de") << u"de"_s << u"und"_s;
        QTest::newRow("regional") << u"en-GB"_s << u"and"_s;
        QTest::newRow("Portuguese (Brazil)") << u"pt-br"_s << u"e"_s;
        // An unknown language gets the sign itself back, not an empty word.
        QTest::newRow("a language not in the table") << u"sw"_s << u"&"_s;
    }
    void andWord()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        QCOMPARE(SpokenSymbols::andWord(language), word);
    }
};

QTEST_GUILESS_MAIN(TestSpokenSymbols)
#include "tst_spokensymbols.moc"
