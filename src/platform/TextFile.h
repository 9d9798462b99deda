#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;

// Whole-file reads and safe writes of the program's text files. Failures come back as the
// system's reason, ready to be shown.
namespace TextFile {

// Larger files are refused rather than read into memory: no playlist or setup file comes near.
inline constexpr qint64 maxSize = qint64(256) * 1024 * 1024;

struct ReadResult
{
    bool ok = false;
    QByteArray bytes;
    QString error;
};

ReadResult read(const QString& path);

// Opens the file for reading, refusing folders, devices and pipes. Empty text on success,
// else the reason.
QString openForReading(QFile& file);

// Writes all bytes to an open file, piece by piece until done. Empty text on success, else
// the reason: "The disk is full." when the file system has no room left.
QString writeAll(QFileDevice& file, const QByteArray& bytes);

// Writes through a temporary file that replaces the file only once everything is written, so a
// failed write leaves an existing file as it was. Through a symbolic link its target is
// written. Empty text on success, else the reason.
QString write(const QString& path, const QByteArray& bytes);

} // namespace TextFile
