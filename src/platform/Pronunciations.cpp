#include "platform/Pronunciations.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// A written form that begins or ends with a letter must not run on into a longer word there.
bool wholeWordAt(const QString& name, qsizetype at, const QString& written)
{
    if (name.size() - at < written.size() ||
        QStringView(name).sliced(at, written.size()).compare(written, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = at + written.size();
    if (isWordChar(written.front()) && at > 0 && isWordChar(name.at(at - 1)))
        return false;
    if (isWordChar(written.back()) && end < name.size() && isWordChar(name.at(end)))
        return false;
    return true;
}

} // namespace

namespace Pronunciations {

Parsed parse(const QString& text)
{
    Parsed parsed;
    const QStringList lines = text.split(u'\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QString line = lines.at(k);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        const QString written = equals < 0 ? QString() : trimmed.left(equals).trimmed();
        if (written.isEmpty()) {
            parsed.malformed.append({static_cast<int>(k + 1), line});
            continue;
        }
        parsed.pairs.append({written, trimmed.sliced(equals + 1).trimmed()});
    }
    return parsed;
}

QString apply(const QList<Pronunciation>& pairs, const QString& name)
{
    if (pairs.isEmpty())
        return name;
    QList<const Pronunciation*> longestFirst;
    for (const Pronunciation& p : pairs)
        longestFirst.append(&p);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const Pronunciation* a, const Pronunciation* b) {
                         return a->written.size() > b->written.size();
                     });
    QString out;
    for (qsizetype at = 0; at < name.size();) {
        const auto match =
            std::find_if(longestFirst.begin(), longestFirst.end(),
                         [&](const Pronunciation* p) { return wholeWordAt(name, at, p->written); });
        if (match == longestFirst.end()) {
            out += name.at(at++);
            continue;
        }
        out += (*match)->spoken;
        at += (*match)->written.size();
    }
    return out;
}

} // namespace Pronunciations
