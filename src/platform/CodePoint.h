#pragma once

#include <QString>

// One character of a text as Unicode counts it, with the UTF-16 units it takes there.
struct CodePoint
{
    char32_t value;
    qsizetype width;

    // The character at unit k; a lone surrogate stands for itself.
    static CodePoint at(const QString& text, qsizetype k)
    {
        const QChar unit = text.at(k);
        if (unit.isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
            return {QChar::surrogateToUcs4(unit, text.at(k + 1)), 2};
        return {unit.unicode(), 1};
    }
};
