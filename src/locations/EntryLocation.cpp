#include "locations/EntryLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace EntryLocation {

namespace {

// The limit to ASCII keeps out letters such as 'é', which isLetter alone would accept.
bool isAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

bool isFileUrl(const QString& entry)
{
    return entry.startsWith(u"file:", Qt::CaseInsensitive);
}

// C:\ or C:/
bool hasDrive(const QString& path)
{
    return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == u':' &&
           (path[2] == u'\\' || path[2] == u'/');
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
    return path.startsWith(u"\\\\") || hasDrive(path);
}
#endif

} // namespace

bool hasScheme(const QString& text)
{
    if (text.isEmpty() || !isAsciiLetter(text[0]))
        return false;
    const qsizetype colon = text.indexOf(u':');
    // Covers both a missing colon (-1) and a one-letter prefix: in "C:\x" the colon is at 1.
    if (colon < 2)
        return false;
    for (qsizetype k = 1; k < colon; ++k) {
        const QChar c = text[k];
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')))
            return false;
    }
    // "Song:Live.mp3" passes the character test but has no "//" after its colon, so it is no
    // address.
    return text.sliced(colon + 1).startsWith(u"//") || isFileUrl(text);
}

bool isStream(const QString& entry)
{
    return entry.startsWith(u"http://", Qt::CaseInsensitive) ||
           entry.startsWith(u"https://", Qt::CaseInsensitive);
}

bool isWindowsPath(const QString& entry)
{
#ifdef Q_OS_WIN
    Q_UNUSED(entry);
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
    if (hasScheme(entry) && !isFileUrl(entry))
        return Kind::Address;
    return Kind::File;
}

bool isRelative(const QString& entry)
{
    return !entry.isEmpty() && !entry.startsWith(u'/') && !entry.startsWith(u'\\') &&
           !hasScheme(entry) && !hasDrive(entry);
}

std::optional<QString> localPath(const QString& address)
{
    if (!hasScheme(address))
        return std::nullopt;
    const QUrl url(address);
    const QString host = url.host();
    if (!url.isLocalFile() ||
        !(host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0))
        return std::nullopt;
    return url.path(QUrl::FullyDecoded);
}

QString resolve(const QString& entry, const QString& folder)
{
    if (entry.isEmpty() || kind(entry) != Kind::File)
        return entry;
    // Only file: URLs have a scheme at this point, as kind sorted out the others.
    if (hasScheme(entry)) {
        const QByteArray native = nativePath(entry);
        if (!isText(native))
            return location(native);
    }
    const QString path = hasScheme(entry) ? localPath(entry).value_or(QString()) : entry;
    const QDir base(folder);
    QString asWritten = QDir::cleanPath(base.absoluteFilePath(path));
    // A backslash is an ordinary character in a Unix file name, so the form as written comes
    // first. For "CD1\a.mp3" in /music, the file "/music/CD1\a.mp3" wins if it exists, then
    // /music/CD1/a.mp3; if neither exists the written form is returned.
    if (!path.contains(u'\\') || QFileInfo::exists(asWritten))
        return asWritten;
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    const QString windowsRelative = QDir::cleanPath(base.absoluteFilePath(slashed));
    return QFileInfo::exists(windowsRelative) ? windowsRelative : asWritten;
}

QString absoluteLocation(const QString& argument, const QString& folder)
{
    if (hasScheme(argument))
        return argument;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(argument));
}

QString absoluteLocation(const QByteArray& argument, const QString& folder)
{
    if (isText(argument))
        return absoluteLocation(QFile::decodeName(argument), folder);
    QByteArray path = argument;
    if (!path.startsWith('/'))
        path.prepend(QFile::encodeName(QDir(folder).absolutePath()) + '/');
    // '/' and '.' are the same bytes in UTF-8 and in Latin-1, and no longer UTF-8 sequence holds
    // them: cleaning the Latin-1 reading of the bytes cleans the bytes.
    return location(QDir::cleanPath(QString::fromLatin1(path)).toLatin1());
}

QUrl url(const QString& location)
{
    switch (kind(location)) {
    case Kind::Stream:
        return QUrl(location);
    case Kind::File:
        if (hasScheme(location))
            return QUrl(location);
        // There is no folder here to lead from, so a relative path gives an empty URL; resolve it
        // first.
        return QDir::isAbsolutePath(location) ? QUrl::fromLocalFile(location) : QUrl();
    case Kind::WindowsPath:
    case Kind::Address:
        break;
    }
    return {};
}

QByteArray nativePath(const QString& location)
{
    if (!isFileUrl(location))
        return QFile::encodeName(location);
    // Decoding straight to bytes keeps names that are not UTF-8: %E9 becomes the single byte E9,
    // where decoding to text would lose it.
    return QByteArray::fromPercentEncoding(QUrl(location).path(QUrl::FullyEncoded).toLatin1());
}

bool isText(QByteArrayView nativePath)
{
#ifdef Q_OS_UNIX
    // Qt's own test for names it lists, and much quicker than decoding them.
    return nativePath.isValidUtf8();
#else
    // Text is what survives decoding and encoding again without a change.
    const QByteArray bytes = nativePath.toByteArray();
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
#endif
}

QString location(const QByteArray& nativePath)
{
    if (isText(nativePath))
        return QFile::decodeName(nativePath);
    // The characters that QUrl::fromLocalFile leaves as they are, too.
    return QString::fromLatin1("file://" + nativePath.toPercentEncoding("/!$&'()*+,;=:@"));
}

QString location(const QUrl& fileUrl)
{
    const QByteArray native =
        QByteArray::fromPercentEncoding(fileUrl.path(QUrl::FullyEncoded).toLatin1());
    return isText(native) ? fileUrl.toLocalFile() : QString::fromLatin1(fileUrl.toEncoded());
}

} // namespace EntryLocation
