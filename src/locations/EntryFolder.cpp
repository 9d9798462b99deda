#include "locations/EntryFolder.h"

#include <QDir>
#include <QFileInfo>

EntryFolder::EntryFolder(QString start) : m_path(std::move(start)) {}

void EntryFolder::enter(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QFileInfo info(QDir(m_path).filePath(folder));
    // As entering a folder would: it must be one, and searchable.
    if (!info.isDir() || !info.isExecutable())
        return;
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        m_path = canonical;
}
