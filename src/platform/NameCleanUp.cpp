/*
 * Tidies an artist or title by the chosen rules. The rules run one after another over a copy, in a
 * fixed order, so a later one sees what an earlier one left. Blanks are squeezed once at the end,
 * which lets the helpers leave stray ones behind.
 */
#include "platform/NameCleanUp.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString remarkPattern()
{
    QStringList words;
    for (QLatin1StringView w : NameCleanUp::remarkWords)
        words << QString(w);
    // The group puts both word boundaries around every alternative; without it they would bind to
    // the first and last word alone. "mix" is thus not found in "Remix".
    return u"\\b(?:"_s + words.join(u'|') + u")\\b"_s;
}

bool isRemark(const QString& text)
{
    static const QRegularExpression remark(remarkPattern(),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    return remark.match(text).hasMatch();
}

QString dropRemarks(const QString& name)
{
    // A bracketed part holding no other brackets, or a tail after a blank dash.
    static const QRegularExpression bracketed(
        u"\\s*(?:\\(([^()\\[\\]]*)\\)|\\[([^()\\[\\]]*)\\])"_s);
    static const QRegularExpression dashedTail(u"\\s+[-\u2013\u2014]\\s+([^-\u2013\u2014]*)$"_s);
    QString out;
    qsizetype at = 0;
    for (auto it = bracketed.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Just one of the two groups takes part in a match, so joining them gives the bracket's
        // content. A bracket that stays leaves "at" alone, and a later slice copies it.
        if (!isRemark(m.captured(1) + m.captured(2)))
            continue;
        out += QStringView(name).sliced(at, m.capturedStart() - at);
        at = m.capturedEnd();
    }
    out += QStringView(name).sliced(at);
    // Tails go from the end inwards: "Song - Live - Mono" loses " - Mono", then " - Live". The
    // first tail that is no remark ends it.
    for (;;) {
        const QRegularExpressionMatch m = dashedTail.match(out);
        if (!m.hasMatch() || !isRemark(m.captured(1)))
            break;
        out.truncate(m.capturedStart());
    }
    return out;
}

QString dropTrackNumber(const QString& name)
{
    // "01 - ", "1. ", "3) " and "01 "; a bare number without a leading zero, as in
    // "99 Luftballons", or one that runs on into a decimal, as in "2.0", stays.
    static const QRegularExpression number(
        u"^\\s*(?:\\d{1,3}\\s*[-\u2013\u2014.)]\\s*(?=\\D)|0\\d\\s+)"_s);
    QString out = name;
    out.remove(number);
    return out;
}

QString featuring(const QString& name)
{
    static const QRegularExpression feat(u"(?<![\\w.])(?:feat|ft)\\.(?=\\s|$)"_s,
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
    QString out = name;
    out.replace(feat, u"featuring"_s);
    return out;
}

} // namespace

namespace NameCleanUp {

QString apply(Rules rules, const QString& name)
{
    if (!rules)
        return name;
    QString out = name;
    // Underscores go first because the other patterns look for blanks: "01_Song" must be "01 Song"
    // to lose its number. Numbers go before remarks, or "01 - Live" would end as "01" instead of
    // "Live".
    if (rules & Rule::UnderscoreAsSpace)
        out.replace(u'_', u' ');
    if (rules & Rule::DropTrackNumbers)
        out = dropTrackNumber(out);
    if (rules & Rule::DropRemarks)
        out = dropRemarks(out);
    if (rules & Rule::Featuring)
        out = featuring(out);
    out = out.simplified();
    return out.isEmpty() ? name : out;
}

} // namespace NameCleanUp
