/*
 * Sorts an entry's text into stream, Windows path or local file, and turns it into a location or
 * URL on that basis. kind() decides for resolve(), which touches the disk only for local files
 * that contain a backslash. url() expects what resolve() returned and gives an empty URL for a
 * path that is still relative.
 */
#include "playlist/EntryLocation.h"

#include <QDir>
#include <QFileInfo>

namespace EntryLocation {

namespace {

bool isFileUrl(const QString& entry)
{
    return entry.startsWith(u"file:", Qt::CaseInsensitive);
}

QString localPathOf(const QString& fileUrl)
{
    QUrl url(fileUrl);
    // file://localhost/x is the file /x, not a share on a host called localhost.
    if (url.host().compare(u"localhost", Qt::CaseInsensitive) == 0)
        url.setHost(QString());
    return url.toLocalFile();
}

#ifndef Q_OS_WIN
bool hasWindowsForm(const QString& path)
{
    if (path.startsWith(u"\\\\"))
        return true;
    // A drive needs an ASCII letter, a colon and a separator: "C:/x" counts, "C:x" does not.
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':' &&
           (path[2] == u'\\' || path[2] == u'/');
}
#endif

} // namespace

bool isStream(const QString& entry)
{
    return entry.startsWith(u"http://", Qt::CaseInsensitive) ||
           entry.startsWith(u"https://", Qt::CaseInsensitive);
}

bool isWindowsPath(const QString& entry)
{
#ifdef Q_OS_WIN
    Q_UNUSED(entry);
    // Here such paths are ordinary local files, so kind() reports them as File.
    return false;
#else
    if (!isFileUrl(entry))
        return hasWindowsForm(entry);
    // Players on Windows write file:///C:/... and file://server/share/...
    const QString local = localPathOf(entry);
    return local.startsWith(u"//") || (local.startsWith(u'/') && hasWindowsForm(local.sliced(1)));
#endif
}

Kind kind(const QString& entry)
{
    if (isStream(entry))
        return Kind::Stream;
    if (isWindowsPath(entry))
        return Kind::WindowsPath;
    return Kind::File;
}

QString resolve(const QString& entry, const QString& folder)
{
    if (entry.isEmpty() || kind(entry) != Kind::File)
        return entry;
    const QString path = isFileUrl(entry) ? localPathOf(entry) : entry;
    const QDir base(folder);
    // The form as written is tried first, because a backslash is a legal character in a file name
    // outside Windows. absoluteFilePath() leaves a path that is already absolute as it is.
    const QString asWritten = QDir::cleanPath(base.absoluteFilePath(path));
    if (!path.contains(u'\\') || QFileInfo::exists(asWritten))
        return asWritten;
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    const QString windowsRelative = QDir::cleanPath(base.absoluteFilePath(slashed));
    // With neither form on the disk the written one is returned, so a message about it shows the
    // user's own text.
    return QFileInfo::exists(windowsRelative) ? windowsRelative : asWritten;
}

QUrl url(const QString& location)
{
    if (isStream(location))
        return QUrl(location);
    if (isWindowsPath(location) || !QDir::isAbsolutePath(location))
        return {};
    return QUrl::fromLocalFile(location);
}

QString streamName(const QString& url)
{
    const QUrl parsed(url);
    QString path = parsed.path(QUrl::FullyDecoded);
    // Trailing slashes go first, so "/live/radio.mp3/" gives "radio" and "/" falls back to the
    // host.
    while (path.endsWith(u'/'))
        path.chop(1);
    QString name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 is no extension: ".live" stays whole.
    if (dot > 0)
        name.truncate(dot);
    return name.isEmpty() ? parsed.host() : name;
}

} // namespace EntryLocation
