#pragma once

#include "settings/SettingsNumbers.h"

#include <QValidator>

// Lets a value field take, as the user types, only a number of its range or the start of one;
// a refused key leaves the text as it was.
class NumberValidator : public QValidator
{
    Q_OBJECT

public:
    NumberValidator(SettingsNumbers::Range range, QObject* parent);

    State validate(QString& input, int& pos) const override;
    SettingsNumbers::Range range() const { return m_range; }

private:
    SettingsNumbers::Range m_range;
};
