/*
 * Renders announcement templates in one recursive pass that also finds the first fault, so check
 * and render cannot disagree on the syntax. check walks without values and keeps the fault; render
 * walks with them and keeps the text. Within a walk, part copies text and calls itself for each
 * bracket, placeholder fills in a name, and both advance the shared position. A Walk serves a
 * single run, as neither position nor fault is reset.
 */
#include "player/AnnouncementTemplate.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool known(QStringView name)
{
    return std::ranges::any_of(AnnouncementTemplate::placeholders,
                               [name](QLatin1StringView p) { return name == p; });
}

// One pass over a template that renders it and notes the first fault on the way.
class Walk
{
public:
    Walk(const QString& text, const AnnouncementTemplate::Values* values)
        : m_text(text), m_values(values)
    {}

    QString run()
    {
        // Tested before the walk, so a line break is the fault reported even if a brace is wrong
        // too.
        if (m_text.contains(u'\n') || m_text.contains(u'\r'))
            fault(u"A template is one line: it holds a line break."_s);
        // Nothing reads this flag at the top level: outside brackets, a placeholder without a
        // value adds nothing but drops no other text.
        bool valued = true;
        QString out = part(valued);
        if (m_at < m_text.size())
            fault(u"The \"]\" at character %1 closes no bracket."_s.arg(m_at + 1));
        // part stops early only at a "]" that no open bracket claims. It is kept as text and the
        // walk goes on, so "a]b" renders as "a]b".
        while (m_at < m_text.size()) {
            out += m_text.at(m_at++);
            out += part(valued);
        }
        return out;
    }
    const QString& fault() const { return m_fault; }

private:
    // The text up to the end or the next "]" outside a placeholder; valued turns false where a
    // placeholder has no value.
    QString part(bool& valued)
    {
        QString out;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at);
            const QChar next = m_at + 1 < m_text.size() ? m_text.at(m_at + 1) : QChar();
            // Doubled braces are tested before single ones, so "{{{artist}}}" gives the artist's
            // name within one pair of braces.
            if ((c == u'{' && next == u'{') || (c == u'}' && next == u'}')) {
                out += c;
                m_at += 2;
            } else if (c == u'{') {
                placeholder(out, valued);
            } else if (c == u'}') {
                fault(u"The \"}\" at character %1 closes no placeholder; write \"}}\" for a "
                      "brace."_s.arg(m_at + 1));
                out += c;
                ++m_at;
            } else if (c == u'[') {
                const qsizetype opened = m_at++;
                // Each bracket has its own flag, so a missing year in "[ from {album}[ ({year})]]"
                // drops only the inner part.
                bool inner = true;
                const QString text = part(inner);
                if (m_at >= m_text.size() || m_text.at(m_at) != u']') {
                    fault(u"The \"[\" at character %1 is never closed."_s.arg(opened + 1));
                } else {
                    ++m_at;
                }
                if (inner)
                    out += text;
            } else if (c == u']') {
                return out;
            } else {
                out += c;
                ++m_at;
            }
        }
        return out;
    }

    void placeholder(QString& out, bool& valued)
    {
        const qsizetype close = m_text.indexOf(u'}', m_at + 1);
        if (close < 0) {
            fault(u"The \"{\" at character %1 is never closed; write \"{{\" for a brace."_s.arg(
                m_at + 1));
            out += m_text.sliced(m_at);
            m_at = m_text.size();
            return;
        }
        const QStringView name = QStringView(m_text).sliced(m_at + 1, close - m_at - 1);
        m_at = close + 1;
        if (!known(name)) {
            fault(u"\"{%1}\" is no placeholder; these are: %2."_s.arg(name, names()));
            valued = false;
            return;
        }
        // check passes no values, so every placeholder is empty then; that only affects the text,
        // which check ignores.
        const QString value = m_values ? m_values->value(name.toString()).trimmed() : QString();
        if (value.isEmpty())
            valued = false;
        out += value;
    }

    static QString names()
    {
        QStringList all;
        for (const QLatin1StringView p : AnnouncementTemplate::placeholders)
            all.append(u'{' + p + u'}');
        return all.join(u", "_s);
    }

    void fault(const QString& sentence)
    {
        if (m_fault.isEmpty())
            m_fault = sentence;
    }

    // Held by reference, so the text must outlive the Walk.
    const QString& m_text;
    const AnnouncementTemplate::Values* m_values;
    qsizetype m_at = 0;
    QString m_fault;
};

} // namespace

namespace AnnouncementTemplate {

QString check(const QString& text)
{
    Walk walk(text, nullptr);
    walk.run();
    return walk.fault();
}

QString render(const QString& text, const Values& values)
{
    // simplified also trims the ends, so a template left with only blanks comes back empty, which
    // announcementText tests for.
    return Walk(text, &values).run().simplified();
}

} // namespace AnnouncementTemplate
