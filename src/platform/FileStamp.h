#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells a file's bytes from what they were before: where it lies (a file put in its place
// has another), its size, and the times its contents and its entry last changed (an edit in
// place moves both, even when the modification time is set back).
struct FileStamp
{
    // A local path or a file:// URL that keeps a name's bytes; nullopt when there is no such file.
    static std::optional<FileStamp> of(const QString& path);

    bool operator==(const FileStamp&) const = default;

    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
};
