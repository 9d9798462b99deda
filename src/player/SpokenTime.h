#pragma once

#include <QString>
#include <QTime>

// Lengths and times of day as words the voice reads well in its language ("3 Minuten 25
// Sekunden", "14 Uhr 5"), by a table of languages; a language it does not hold is spoken in
// English.
namespace SpokenTime {

// Hours, minutes and seconds, each only where it is not 0; empty for no length at all.
// language: the voice's code, "de" or "en-gb".
QString duration(int seconds, const QString& language);

// Hours and minutes in the way the language tells the time.
QString clock(QTime time, const QString& language);

} // namespace SpokenTime
