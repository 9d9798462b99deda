/*
 * Reads and writes the text that holds pronunciations and clean-up rules, and applies the
 * pronunciations to a name. parse turns the lines into pairs, rule flags and a list of malformed
 * lines; withoutRules and withRules take the rule lines out and put a new set in, leaving the
 * other lines as they are. apply then replaces written forms by spoken ones in a single pass from
 * left to right.
 */
#include "platform/Pronunciations.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

bool isWordChar(QChar c)
{
    // Marks count, so a combining accent continues the word it follows.
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// A written form that begins or ends with a letter must not run on into a longer word there.
bool wholeWordAt(const QString& name, qsizetype at, const QString& written)
{
    // The length is tested first because sliced must not reach past the end of the name.
    if (name.size() - at < written.size() ||
        QStringView(name).sliced(at, written.size()).compare(written, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = at + written.size();
    // written must not be empty, as front and back need a character; parse keeps no such pair. An
    // edge is checked only where the written form has a word character itself: "Cat" is refused in
    // "Cats", but "C+" is found in "C+x".
    if (isWordChar(written.front()) && at > 0 && isWordChar(name.at(at - 1)))
        return false;
    if (isWordChar(written.back()) && end < name.size() && isWordChar(name.at(end)))
        return false;
    return true;
}

// The rule that a line switches on, if any.
std::optional<NameCleanUp::Rule> ruleOf(QStringView trimmed)
{
    if (!trimmed.startsWith(Pronunciations::ruleMark))
        return std::nullopt;
    const QStringView key = trimmed.sliced(Pronunciations::ruleMark.size()).trimmed();
    for (const NameCleanUp::Named& n : NameCleanUp::all) {
        if (key == n.key)
            return n.rule;
    }
    return std::nullopt;
}

QString withoutCr(QString line)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

} // namespace

namespace Pronunciations {

Parsed parse(const QString& text)
{
    Parsed parsed;
    const QStringList lines = text.split(u'\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString line = withoutCr(lines.at(k));
        const QString trimmed = line.trimmed();
        if (const std::optional<NameCleanUp::Rule> rule = ruleOf(trimmed))
            parsed.cleanUps |= *rule;
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The first equals sign divides the line, so "a = b = c" reads "a" as "b = c". Nothing
        // after it is allowed and makes the word silent; nothing before it is malformed.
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

QString withoutRules(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // Uses the same test as parse, so a line with an unknown key stays. The carriage return is cut
    // just for the test; lines that stay keep theirs.
    lines.removeIf(
        [](const QString& line) { return ruleOf(withoutCr(line).trimmed()).has_value(); });
    return lines.join(u'\n');
}

QString withRules(const QString& text, NameCleanUp::Rules rules)
{
    // The rules are added to those already in text, so one being switched off must first be
    // removed with withoutRules.
    QString lines;
    for (const NameCleanUp::Named& n : NameCleanUp::all) {
        if (rules & n.rule)
            lines += ruleMark + n.key + u'\n';
    }
    return lines + text;
}

QString apply(const QList<Pronunciation>& pairs, const QString& name)
{
    if (pairs.isEmpty())
        return name;
    QList<const Pronunciation*> longestFirst;
    for (const Pronunciation& p : pairs)
        longestFirst.append(&p);
    // With "Big" and "Big Band" both listed, the longer form wins where both fit. The stable sort
    // lets the earlier line win among equal lengths, duplicates included.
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
        // The spoken form goes straight to out and is not searched again, so one replacement can't
        // set off another. With "DJ" spoken as "dee jay", "DJ Set" moves at from 0 to 2 and
        // becomes "dee jay Set".
        out += (*match)->spoken;
        at += (*match)->written.size();
    }
    return out;
}

} // namespace Pronunciations
