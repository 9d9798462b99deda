#pragma once

#include "platform/Pronunciations.h"

#include <QString>

// An artist or a title as it is spoken: in its compatibility form (full-width letters and
// half-width kana as their plain forms), with the pronunciation list applied, and no longer
// than maxLength characters, cut at a word boundary, so that no announcement runs away.
namespace SpokenName {

inline constexpr qsizetype maxLength = 100;

QString spoken(const QString& name, const QList<Pronunciation>& pronunciations);

// The first maxLength characters at most, ending at a word boundary where there is one.
QString capped(const QString& text);

} // namespace SpokenName
