/*
 * Turns a name into speakable text through a chain of rewrites, capping last because replacements
 * can lengthen it.
 */
#include "platform/SpokenName.h"

#include "platform/SpokenSymbols.h"

#include <QTextBoundaryFinder>

namespace SpokenName {

QString spoken(const QString& name, const NameReading& reading)
{
    const QString cleaned =
        NameCleanUp::apply(reading.cleanUps, name.normalized(QString::NormalizationForm_KC));
    // Pronunciations run while symbols such as "/" are still in place.
    return capped(SpokenSymbols::spoken(Pronunciations::apply(reading.pronunciations, cleaned),
                                        reading.language));
}

QString capped(const QString& text)
{
    if (text.size() <= maxLength)
        return text;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(maxLength);
    // toPreviousBoundary() would step back even from a boundary at 100; a word spanning 96 to 104
    // is cut at 96.
    qsizetype cut = words.isAtBoundary() ? maxLength : words.toPreviousBoundary();
    if (cut <= 0) {
        // One word longer than the cap: cut it between two characters.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        graphemes.setPosition(maxLength);
        cut = graphemes.isAtBoundary() ? maxLength : graphemes.toPreviousBoundary();
    }
    QString kept = text.left(cut);
    // A word boundary also follows a blank, so the cut may leave one.
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept;
}

} // namespace SpokenName
