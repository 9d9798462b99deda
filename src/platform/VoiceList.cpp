/*
 * Turns the engine's voice list into the one the user chooses from and looks up voices in it. Both
 * functions trim and lower-case the language code, but find does so only for the code it is given,
 * so its list should come from fromEngine.
 */
#include "platform/VoiceList.h"

#include <QSet>

#include <algorithm>

namespace VoiceList {

QList<Voice> fromEngine(const QList<Voice>& listed)
{
    QList<Voice> voices;
    QSet<QString> seen;
    for (Voice v : listed) {
        v.language = v.language.trimmed().toLower();
        // An entry without an identifier is skipped before its code is noted, so a later entry can
        // still supply that language.
        if (v.language.isEmpty() || v.identifier.isEmpty() || seen.contains(v.language))
            continue;
        seen.insert(v.language);
        v.name = v.name.replace(u'_', u' ').trimmed();
        if (v.name.isEmpty())
            v.name = v.language;
        voices.append(v);
    }
    std::stable_sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return voices;
}

const Voice* find(const QList<Voice>& voices, const QString& language)
{
    const QString wanted = language.trimmed().toLower();
    const auto it = std::find_if(voices.begin(), voices.end(),
                                 [&wanted](const Voice& v) { return v.language == wanted; });
    // The pointer leads into the caller's list and lasts only while that list is neither changed
    // nor destroyed.
    return it == voices.end() ? nullptr : &*it;
}

} // namespace VoiceList
