/*
 * Translates the verdict of SettingsNumbers::entry on the typed text into the states by which Qt
 * keeps, tolerates or refuses an edit.
 */
#include "ui/NumberValidator.h"

NumberValidator::NumberValidator(SettingsNumbers::Range range, QObject* parent)
    : QValidator(parent), m_range(range)
{}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    switch (SettingsNumbers::entry(input, m_range)) {
    case SettingsNumbers::Entry::Number:
        return Acceptable;
    case SettingsNumbers::Entry::Started:
        return Intermediate;
    case SettingsNumbers::Entry::Refused:
        break;
    }
    return Invalid;
}
