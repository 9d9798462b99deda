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
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        info = QFileInfo(info.symLinkTarget());
    }
    return info.filePath();
}

} // namespace

namespace TextFile {

ReadResult read(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {false, {}, tr("It is a folder, not a file.")};
    // A device or a pipe could be read without end.
    if (info.exists() && !info.isFile())
        return {false, {}, tr("It is not a regular file.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}, file.errorString()};
    if (file.size() > maxSize)
        return {false, {}, tr("The file is too large.")};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, {}, file.errorString()};
    return {true, std::move(bytes), {}};
}

QString write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(resolved(path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace TextFile
