/*
 * Takes a file's identity, size and change times from the file system in one look, without opening
 * the file.
 */
#include "platform/FileStamp.h"

#include "locations/EntryLocation.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

std::optional<FileStamp> FileStamp::of(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st = {};
    // stat() follows symbolic links, so the stamp is that of the target.
    if (::stat(EntryLocation::nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim),
                     ns(st.st_ctim)};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const auto ns = [](const QDateTime& t) { return t.toMSecsSinceEpoch() * 1'000'000; };
    // Device and inode stay 0 here, so only size and times can differ; the times are milliseconds
    // scaled to nanoseconds.
    return FileStamp{0, 0, info.size(), ns(info.lastModified()), ns(info.metadataChangeTime())};
#endif
}
