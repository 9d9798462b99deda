/*
 * Answers questions about a file either through QFileInfo or, for a name that is not valid text,
 * from the system's own calls. The constructor chooses the side once, and a filled m_native marks
 * the byte side in each method. On that side the state is taken when the object is made and is not
 * refreshed. entries joins both worlds, so that a listing contains names that Qt passes over.
 */
#include "locations/LocalFile.h"

#include "locations/EntryLocation.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#ifdef Q_OS_UNIX
// The root folder already ends in a slash.
QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

// The names in a folder but "." and "..", as the system gives them.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    // unique_ptr does not call closedir for a null handle, so a folder that cannot be opened
    // simply has no names.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        // A copy, because the next readdir may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    return names;
}
#endif

} // namespace

LocalFile::LocalFile(const QString& location)
{
    // A plain path goes to QFileInfo as it is; only a URL can carry bytes that are not text.
    if (EntryLocation::hasScheme(location)) {
        QByteArray native = EntryLocation::nativePath(location);
        if (!EntryLocation::isText(native)) {
            *this = fromNative(std::move(native));
            return;
        }
        m_info = QFileInfo(QFile::decodeName(native));
        return;
    }
    m_info = QFileInfo(location);
}

LocalFile::LocalFile(const QFileInfo& info) : m_info(info) {}

// Needs a non-empty path, as an empty m_native would mean a QFileInfo name.
LocalFile LocalFile::fromNative(QByteArray absolute)
{
    LocalFile file{QFileInfo()};
    file.m_native = std::move(absolute);
#ifdef Q_OS_UNIX
    struct stat status = {};
    // stat follows links, so a link to a folder counts as a folder. When it fails, as for a broken
    // link, the flags stay false and the size 0.
    if (::stat(file.m_native.constData(), &status) == 0) {
        file.m_exists = true;
        file.m_file = S_ISREG(status.st_mode);
        file.m_dir = S_ISDIR(status.st_mode);
        file.m_size = status.st_size;
        file.m_readable = ::access(file.m_native.constData(), R_OK) == 0;
    }
#endif
    return file;
}

bool LocalFile::exists() const
{
    return isByteName() ? m_exists : m_info.exists();
}

bool LocalFile::isFile() const
{
    return isByteName() ? m_file : m_info.isFile();
}

bool LocalFile::isDir() const
{
    return isByteName() ? m_dir : m_info.isDir();
}

bool LocalFile::isReadable() const
{
    return isByteName() ? m_readable : m_info.isReadable();
}

qint64 LocalFile::size() const
{
    return isByteName() ? m_size : m_info.size();
}

QString LocalFile::fileName() const
{
    if (!isByteName())
        return m_info.fileName();
    // Without a slash lastIndexOf gives -1, and the slice starts at 0.
    return QFile::decodeName(m_native.sliced(m_native.lastIndexOf('/') + 1));
}

QString LocalFile::filePath() const
{
    return isByteName() ? QFile::decodeName(m_native) : m_info.filePath();
}

QString LocalFile::absoluteFilePath() const
{
    return isByteName() ? EntryLocation::location(m_native) : m_info.absoluteFilePath();
}

QString LocalFile::canonicalFilePath() const
{
    if (!isByteName())
        return m_info.canonicalFilePath();
#ifdef Q_OS_UNIX
    // realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(m_native.constData(), nullptr),
                                                      &std::free);
    // The target of a link may have a name that is text; location then gives a plain path instead
    // of a URL.
    if (real)
        return EntryLocation::location(QByteArray(real.get()));
#endif
    return {};
}

QList<LocalFile> LocalFile::entries() const
{
    QList<LocalFile> found;
    // A folder whose own name is not text cannot be handed to QDir, so byteNamedEntries lists all
    // of it.
    if (!isByteName()) {
        for (const QFileInfo& info : QDir(m_info.absoluteFilePath())
                                         .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::System))
            found.append(LocalFile(info));
    }
    found.append(byteNamedEntries());
    return found;
}

QList<LocalFile> LocalFile::byteNamedEntries() const
{
    QList<LocalFile> found;
#ifdef Q_OS_UNIX
    const QByteArray folder =
        isByteName() ? m_native : QFile::encodeName(m_info.absoluteFilePath());
    for (const QByteArray& name : namesIn(folder)) {
        // Inside a byte-named folder even "a.mp3" has a full path that is not text, so each name
        // is kept. In other folders the text names are left out, as entries already has them from
        // QDir.
        if (isByteName() || !EntryLocation::isText(name))
            found.append(fromNative(joined(folder, name)));
    }
#endif
    return found;
}
