#include "platform/FileFailure.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Opening tells the truth where the permission bits do not (access lists, root, mounts).
bool readable(const QString& path)
{
#ifdef Q_OS_UNIX
    // Never blocks, even on a file that was replaced by a named pipe meanwhile.
    const int fd =
        ::open(EntryLocation::nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != EACCES && errno != EPERM;
    ::close(fd);
    return true;
#else
    return QFileInfo(path).isReadable();
#endif
}

} // namespace

namespace FileFailure {

Reason of(const QString& path)
{
    // A name that is no text comes as a file:// URL that keeps its bytes.
    const LocalFile info(path);
    if (path.isEmpty() || !info.exists())
        return Reason::Missing;
    if (!info.isFile())
        return Reason::NotRegular;
    if (!readable(path))
        return Reason::Unreadable;
    return info.size() == 0 ? Reason::Empty : Reason::Unknown;
}

QString sentence(Reason reason)
{
    switch (reason) {
    case Reason::Empty:
        return u"The file is empty."_s;
    case Reason::NotRegular:
        return u"This is not a regular file but a folder, a named pipe or a device, which "
               "cannot be played."_s;
    case Reason::Unreadable:
        return u"The file cannot be read: permission denied."_s;
    case Reason::NoAudio:
        return u"The file holds no audio that can be decoded."_s;
    case Reason::NoOutput:
        return u"There is no sound output to play it on."_s;
    case Reason::Unknown:
    case Reason::Missing:
        break;
    }
    return {};
}

} // namespace FileFailure
