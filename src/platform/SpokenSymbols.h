#pragma once

#include <QString>

#include <optional>

// Symbols inside artist and title that espeak-ng would read by their character names ("Japanese
// letter" for the katakana middle dot, "Tilde", "Herz", "slash") and how they are read instead.
namespace SpokenSymbols {

enum class Reading
{
    Pause, // a separator: a comma, which espeak-ng makes a short pause
    And,   // the voice language's word for "and"
    Omit,  // a decoration: left out, as a blank
};

// The reading of a character, nullopt for one the voice reads well itself. "+" is read as "and"
// only between two letters, so "1+1" and "C++" keep their own readings.
std::optional<Reading> readingOf(char32_t c);

// The word for "and" in the language of a voice ("de", "en-gb", "pt-br"); "&", which
// espeak-ng reads its own way, where the table lacks the language.
QString andWord(const QString& language);

// The text with each run of symbols read as its strongest reading (and, then pause, then
// blank), left out at the start and the end. Text without symbols, or without a language to
// read it in, comes back as it is.
QString spoken(const QString& text, const QString& language);

} // namespace SpokenSymbols
