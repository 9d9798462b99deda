#include "playlist/PlaylistRules.h"

#include "locations/EntryLocation.h"

#include <QLocale>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The name's extension: up to five letters or digits behind its last dot, not at its start.
// "Mr. Big - Song" and ".hidden" have none.
qsizetype extensionDot(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype length = name.size() - dot - 1;
    if (dot <= 0 || length < 1 || length > 5)
        return -1;
    for (const QChar c : name.sliced(dot + 1)) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            return -1;
    }
    return dot;
}

QString withoutExtension(QString name)
{
    const qsizetype dot = extensionDot(name);
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// The display name of a file:// or http(s):// address, shown and spoken alike: its
// percent-decoded file name without extension, or its host when it names no file.
std::optional<QString> addressName(const QString& text)
{
    if (!EntryLocation::hasScheme(text) ||
        EntryLocation::kind(text) == EntryLocation::Kind::Address)
        return std::nullopt;
    const QUrl url(text);
    if (!url.isValid())
        return std::nullopt;
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() && !url.isLocalFile())
        return url.host();
    return withoutExtension(name);
}

} // namespace

QString playlistFullText(qsizetype refused, qsizetype offered)
{
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return u"The playlist holds at most %1 entries. %2 of the %3 files could not be added."_s
        .arg(grouped.toString(maxEntries))
        .arg(refused)
        .arg(offered);
}

QString friendly(const QString& filename)
{
    if (std::optional<QString> name = addressName(filename))
        return *std::move(name);
    qsizetype sep = filename.lastIndexOf(QChar(folderSeparator));
    // Paths written on Windows, read where "\" is no separator: their folders still go.
    if (sep < 0 && folderSeparator != u'\\')
        sep = filename.lastIndexOf(u'\\');
    return withoutExtension(filename.sliced(sep + 1));
}

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString shownText(QString text)
{
    text.replace(u"\r\n"_s, u"\u21B5"_s);
    text.replace(u'\r', u'\u21B5');
    text.replace(u'\n', u'\u21B5');
    return text;
}
QString artist(const QString& name)
{
    // p counts from 1: the first p - 2 characters stand before the blank that precedes the dash.
    const qsizetype p = name.indexOf(u'-') + 1;
    if (p <= 2)
        return {};
    return name.left(p - 2);
}

QString title(const QString& name)
{
    const qsizetype p = name.lastIndexOf(u'-') + 1;
    if (p == 0)
        return {};
    const qsizetype count = name.size() - p - 1;
    if (count <= 0)
        return {};
    return name.right(count);
}
