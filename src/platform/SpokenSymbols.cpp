#include "platform/SpokenSymbols.h"

#include "platform/CodePoint.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using SpokenSymbols::Reading;

struct Row
{
    char32_t first;
    char32_t last;
    Reading reading;
};

// Measured with espeak-ng 1.51 (-x) in German, English and Japanese: each row, as it was, read
// a word in at least one of them, or stands for its neighbours that do. Full-width forms reach
// the table as their plain forms, since names are read in their compatibility form; they are
// listed for names that are not. Earlier rows win.
constexpr Row table[] = {
    // Middle dots and bullets.
    {0x00B7, 0x00B7, Reading::Pause},
    {0x2022, 0x2022, Reading::Pause},
    {0x2027, 0x2027, Reading::Pause},
    {0x2219, 0x2219, Reading::Pause},
    {0x22C5, 0x22C5, Reading::Pause},
    {0x30FB, 0x30FB, Reading::Pause},
    {0xFF65, 0xFF65, Reading::Pause},
    // Slashes and bars.
    {u'/', u'/', Reading::Pause},
    {u'\\', u'\\', Reading::Pause},
    {u'|', u'|', Reading::Pause},
    {0x00A6, 0x00A6, Reading::Pause},
    {0x2044, 0x2044, Reading::Pause},
    {0x2215, 0x2215, Reading::Pause},
    {0x29F8, 0x29F9, Reading::Pause},
    {0xFF0F, 0xFF0F, Reading::Pause},
    {0xFF3C, 0xFF3C, Reading::Pause},
    {0xFF5C, 0xFF5C, Reading::Pause},
    // Tildes and wave dashes.
    {u'~', u'~', Reading::Pause},
    {0x2053, 0x2053, Reading::Pause},
    {0x223C, 0x223C, Reading::Pause},
    {0x301C, 0x301C, Reading::Pause},
    {0x3030, 0x3030, Reading::Pause},
    {0xFF5E, 0xFF5E, Reading::Pause},
    // Angle brackets and guillemets; the other brackets are found by their category.
    {u'<', u'<', Reading::Pause},
    {u'>', u'>', Reading::Pause},
    {0x00AB, 0x00AB, Reading::Pause},
    {0x00BB, 0x00BB, Reading::Pause},
    {0x2039, 0x203A, Reading::Pause},
    // Arrows.
    {0x2190, 0x21FF, Reading::Pause},
    {0x27F0, 0x27FF, Reading::Pause},
    {0x2900, 0x297F, Reading::Pause},
    {0x2B50, 0x2B59, Reading::Omit}, // stars and circles among the arrows
    {0x2B00, 0x2BFF, Reading::Pause},
    {0x1F800, 0x1F8FF, Reading::Pause},
    // And.
    {u'&', u'&', Reading::And},
    {u'+', u'+', Reading::And},
    {0xFE60, 0xFE60, Reading::And},
    {0xFE62, 0xFE62, Reading::And},
    {0xFF06, 0xFF06, Reading::And},
    {0xFF0B, 0xFF0B, Reading::And},
    // Stars, hearts, notes and the other pictures; flat, natural and sharp are read as such.
    {u'*', u'*', Reading::Omit},
    {0x2600, 0x266C, Reading::Omit},
    {0x2670, 0x26FF, Reading::Omit},
    {0x2700, 0x2775, Reading::Omit},
    {0x2794, 0x27BF, Reading::Omit},
    // Emoji, and what joins, varies and tints them.
    {0x200D, 0x200D, Reading::Omit},
    {0x20E3, 0x20E3, Reading::Omit},
    {0xFE00, 0xFE0F, Reading::Omit},
    {0x1F000, 0x1F0FF, Reading::Omit},
    {0x1F170, 0x1F2FF, Reading::Omit},
    {0x1F300, 0x1F7FF, Reading::Omit},
    {0x1F900, 0x1FAFF, Reading::Omit},
    {0xE0020, 0xE007F, Reading::Omit},
    {0xE0100, 0xE01EF, Reading::Omit},
};

struct AndWord
{
    QLatin1StringView language;
    const char16_t* word;
};

// Each read by its espeak-ng voice as that word.
constexpr AndWord andWords[] = {
    {"de"_L1, u"und"}, {"en"_L1, u"and"}, {"fr"_L1, u"et"},  {"es"_L1, u"y"},  {"it"_L1, u"e"},
    {"pt"_L1, u"e"},   {"nl"_L1, u"en"},  {"sv"_L1, u"och"}, {"da"_L1, u"og"}, {"nb"_L1, u"og"},
    {"no"_L1, u"og"},  {"is"_L1, u"og"},  {"fi"_L1, u"ja"},  {"et"_L1, u"ja"}, {"pl"_L1, u"i"},
    {"cs"_L1, u"a"},   {"sk"_L1, u"a"},   {"hr"_L1, u"i"},   {"bs"_L1, u"i"},  {"sr"_L1, u"i"},
    {"sl"_L1, u"in"},  {"hu"_L1, u"és"},  {"ro"_L1, u"și"},  {"ca"_L1, u"i"},  {"tr"_L1, u"ve"},
    {"lv"_L1, u"un"},  {"lt"_L1, u"ir"},  {"ru"_L1, u"и"},   {"uk"_L1, u"і"},  {"bg"_L1, u"и"},
    {"el"_L1, u"και"}, {"ja"_L1, u"と"},
};

enum class Kind
{
    Text,
    Space,
    Symbol
};

struct Piece
{
    Kind kind;
    std::optional<Reading> reading;
    qsizetype from;
    qsizetype to;
};

bool isBracket(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Punctuation_Open || cat == QChar::Punctuation_Close;
}

} // namespace

namespace SpokenSymbols {

std::optional<Reading> readingOf(char32_t c)
{
    const Row* row = std::find_if(std::begin(table), std::end(table),
                                  [c](const Row& r) { return c >= r.first && c <= r.last; });
    if (row != std::end(table))
        return row->reading;
    if (isBracket(c))
        return Reading::Pause;
    return std::nullopt;
}

QString andWord(const QString& language)
{
    const QString primary = language.section(u'-', 0, 0).toLower();
    for (const AndWord& a : andWords) {
        if (primary == a.language)
            return QString::fromUtf16(a.word);
    }
    return u"&"_s;
}

QString spoken(const QString& text, const QString& language)
{
    if (language.isEmpty())
        return text;
    QList<Piece> pieces;
    bool anySymbol = false;
    for (qsizetype k = 0; k < text.size();) {
        const auto [c, width] = CodePoint::at(text, k);
        const std::optional<Reading> reading = readingOf(c);
        const Kind kind = reading ? Kind::Symbol : QChar::isSpace(c) ? Kind::Space : Kind::Text;
        anySymbol = anySymbol || reading;
        pieces.append({kind, reading, k, k + width});
        k += width;
    }
    if (!anySymbol)
        return text;

    // "+" is "and" only between two letters; elsewhere the voice reads it.
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        Piece& p = pieces[k];
        if (p.kind != Kind::Symbol || text.at(p.from) != u'+')
            continue;
        const auto letterAt = [&](qsizetype j, int step) {
            while (j >= 0 && j < pieces.size() && pieces.at(j).kind == Kind::Space)
                j += step;
            return j >= 0 && j < pieces.size() && pieces.at(j).kind == Kind::Text &&
                   text.at(pieces.at(j).from).isLetter();
        };
        if (!letterAt(k - 1, -1) || !letterAt(k + 1, 1))
            p = {Kind::Text, std::nullopt, p.from, p.to};
    }

    QString out;
    for (qsizetype k = 0; k < pieces.size();) {
        if (pieces.at(k).kind == Kind::Text) {
            out += QStringView(text).sliced(pieces.at(k).from, pieces.at(k).to - pieces.at(k).from);
            ++k;
            continue;
        }
        // A run of blanks and symbols.
        const qsizetype start = k;
        std::optional<Reading> strongest;
        for (; k < pieces.size() && pieces.at(k).kind != Kind::Text; ++k) {
            const std::optional<Reading> r = pieces.at(k).reading;
            if (r && (!strongest || *r == Reading::And ||
                      (*r == Reading::Pause && *strongest == Reading::Omit)))
                strongest = r;
        }
        const QStringView run = QStringView(text).sliced(
            pieces.at(start).from, pieces.at(k - 1).to - pieces.at(start).from);
        if (!strongest) {
            out += run;
            continue;
        }
        if (start == 0 || k == pieces.size())
            continue;
        switch (*strongest) {
        case Reading::And:
            out += u' ' + andWord(language) + u' ';
            break;
        case Reading::Pause:
            out += out.back().isPunct() ? u" "_s : u", "_s;
            break;
        case Reading::Omit:
            out += u' ';
            break;
        }
    }
    return out;
}

} // namespace SpokenSymbols
