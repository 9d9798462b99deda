#pragma once

#include <QList>
#include <QString>

// The user's pronunciation list: "written = spoken" a line, "#" starting a comment line.
// Written forms are matched as whole words without regard to case.
struct Pronunciation
{
    QString written;
    QString spoken;

    bool operator==(const Pronunciation&) const = default;
};

namespace Pronunciations {

inline constexpr QLatin1StringView fileName("pronunciations.txt");

struct Parsed
{
    QList<Pronunciation> pairs;
    // Lines that are neither a pair, a comment nor empty: number (from 1) and text.
    QList<std::pair<int, QString>> malformed;
};

Parsed parse(const QString& text);

// The name with every written form replaced by its spoken form, left to right; at one place
// the longest written form that matches wins, and what was put in is not looked at again.
QString apply(const QList<Pronunciation>& pairs, const QString& name);

} // namespace Pronunciations
