#pragma once

#include <QList>
#include <QString>

// One installed espeak-ng voice, known by its language code.
struct Voice
{
    QString language;   // "de", "ru", "en-gb": what the setup file stores
    QString name;       // "German", as the settings window shows it
    QString identifier; // "gmw/de": what espeak-ng selects it by
};

namespace VoiceList {

// The voice of the phrases until the user picks another.
inline constexpr QLatin1StringView defaultLanguage("de");

// espeak-ng's list as the user chooses from it: one voice per language code (the first that
// names it), blanks in place of underscores, sorted by name.
QList<Voice> fromEngine(const QList<Voice>& listed);

// The voice of the language, or nullptr when none is installed.
const Voice* find(const QList<Voice>& voices, const QString& language);

} // namespace VoiceList
