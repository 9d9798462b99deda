#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TextFile", text);
}

// The file a path ends at after following its symbolic links, also when that file does not
// exist yet.
QString resolved(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops) {
        QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        info = QFileInfo(info.symLinkTarget());
    }
    return info.filePath();
}

} // namespace

namespace TextFile {

QString openForReading(QFile& file)
{
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return tr("It is a folder, not a file.");
    // A device or a pipe could be read without end.
    if (info.exists() && !info.isFile())
        return tr("It is not a regular file.");
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

ReadResult read(const QString& path)
{
    QFile file(path);
    if (QString error = openForReading(file); !error.isEmpty())
        return {false, {}, std::move(error)};
    if (file.size() > maxSize)
        return {false, {}, tr("The file is too large.")};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, {}, file.errorString()};
    return {true, std::move(bytes), {}};
}

QString writeAll(QFileDevice& file, const QByteArray& bytes)
{
    // A write that the disk cuts short reports no reason; the next one tells why.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 wrote = file.write(bytes.constData() + done, bytes.size() - done);
        if (wrote <= 0) {
            // Qt reports a file system without room (ENOSPC) as a resource error.
            if (file.error() == QFileDevice::ResourceError)
                return tr("The disk is full.");
            return file.errorString();
        }
        done += wrote;
    }
    return {};
}

QString write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(resolved(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (QString reason = writeAll(file, bytes); !reason.isEmpty()) {
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.error() == QFileDevice::ResourceError ? tr("The disk is full.")
                                                          : file.errorString();
    return {};
}

} // namespace TextFile
