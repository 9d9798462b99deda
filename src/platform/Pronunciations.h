#pragma once

#include "platform/NameCleanUp.h"

#include <QList>
#include <QString>

// The user's pronunciation list: "written = spoken" a line, "#" starting a comment line.
// Written forms are matched as whole words without regard to case. A clean-up rule switched on
// is a comment line of its own, "#rule" and its key, so that a version without the rules reads
// the file as the same list.
struct Pronunciation
{
    QString written;
    QString spoken;

    bool operator==(const Pronunciation&) const = default;
};

namespace Pronunciations {

inline constexpr QLatin1StringView fileName("pronunciations.txt");
inline constexpr QLatin1StringView ruleMark("#rule ");

struct Parsed
{
    QList<Pronunciation> pairs;
    NameCleanUp::Rules cleanUps;
    // Lines that are neither a pair, a comment nor empty: number (from 1) and text.
    QList<std::pair<int, QString>> malformed;
};

Parsed parse(const QString& text);

// The text without its lines that switch a rule on, as the editor shows it.
QString withoutRules(const QString& text);
// The text with a line for each rule switched on put before it.
QString withRules(const QString& text, NameCleanUp::Rules rules);

// The name with every written form replaced by its spoken form, left to right; at one place
// the longest written form that matches wins, and what was put in is not looked at again.
QString apply(const QList<Pronunciation>& pairs, const QString& name);

} // namespace Pronunciations
