#pragma once

#include "platform/NameCleanUp.h"
#include "platform/Pronunciations.h"

#include <QList>
#include <QString>

// How names are read: the user's clean-up rules and pronunciation list, and the language of the
// voice that speaks the phrase they stand in. Without a language, symbols stay as they are.
struct NameReading
{
    QList<Pronunciation> pronunciations;
    NameCleanUp::Rules cleanUps;
    QString language;
};

// An artist or a title as it is spoken: in its compatibility form (full-width letters and
// half-width kana as their plain forms), cleaned up by the rules switched on, with the
// pronunciation list applied, then the symbols that the voice would name read as SpokenSymbols
// reads them, and no longer than maxLength characters, cut at a word boundary, so that no
// announcement runs away.
namespace SpokenName {

inline constexpr qsizetype maxLength = 100;

QString spoken(const QString& name, const NameReading& reading);

// The first maxLength characters at most, ending at a word boundary where there is one.
QString capped(const QString& text);

} // namespace SpokenName
