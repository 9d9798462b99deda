#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

// A file or folder on this computer. Qt's file classes take a name as text, so they pass over
// names that are no text (EntryLocation::isText) or lose their bytes; such a name is kept here
// in the system's bytes and asked of the system itself. Every other name is asked of QFileInfo,
// exactly as before.
class LocalFile
{
public:
    // A path (a relative one leads from the working folder, as in QFileInfo) or a file:// URL.
    explicit LocalFile(const QString& location);
    explicit LocalFile(const QFileInfo& info);

    bool exists() const;
    bool isFile() const;
    bool isDir() const;
    bool isReadable() const;
    qint64 size() const;
    // Bytes that are no text show as replacement characters.
    QString fileName() const;
    QString filePath() const;
    // Where the name is no text, the file:// URL that keeps its bytes (EntryLocation::location):
    // the playlist holds it, and EntryLocation::url and TagReader take it as well.
    QString absoluteFilePath() const;
    // The same with every link resolved; empty when there is no such file.
    QString canonicalFilePath() const;
    // A name that is no text, not even the folder's.
    bool isByteName() const { return !m_native.isEmpty(); }

    // The folder's entries but "." and "..", hidden and system ones included, in no order.
    QList<LocalFile> entries() const;
    // Only those whose names are no text: the ones that QDir passes over.
    QList<LocalFile> byteNamedEntries() const;

private:
    static LocalFile fromNative(QByteArray absolute);

    QFileInfo m_info;
    // The absolute path of a name that is no text; empty for every other name.
    QByteArray m_native;
    bool m_exists = false;
    bool m_file = false;
    bool m_dir = false;
    bool m_readable = false;
    qint64 m_size = 0;
};
