#include "ui/FileErrorBox.h"

#include "locations/EntryLocation.h"

#include <QEventLoop>
#include <QMessageBox>

#include <algorithm>

using namespace Qt::StringLiterals;

FileErrorBox::FileErrorBox(QWidget* parent) : m_parent(parent) {}

void FileErrorBox::show(const QString& path, FileFailure::Reason reason)
{
    if (m_box) {
        const bool named = std::any_of(m_files.cbegin(), m_files.cend(),
                                       [&path](const Failed& f) { return f.path == path; });
        if (!named) {
            m_files.append({path, reason});
            m_box->setText(text(m_files));
        }
        QEventLoop dismissed;
        QObject::connect(m_box, &QDialog::finished, &dismissed, &QEventLoop::quit);
        QObject::connect(m_box, &QObject::destroyed, &dismissed, &QEventLoop::quit);
        dismissed.exec();
        return;
    }
    m_files = {{path, reason}};
    QMessageBox box(QMessageBox::Warning, u"File not found"_s, text(m_files), QMessageBox::Ok,
                    m_parent);
    m_box = &box;
    // From the moment it is dismissed, a failure opens a message of its own.
    QObject::connect(&box, &QDialog::finished, &box, [this] { m_box = nullptr; });
    box.exec();
}

QString FileErrorBox::text(const QList<Failed>& files)
{
    QStringList paths;
    QStringList reasons;
    for (const Failed& f : files) {
        const QString quoted = u'"' + f.path + u'"';
        paths << quoted;
        const QString reason = EntryLocation::isWindowsPath(f.path)
                                   ? u"This is a Windows path, which cannot exist on this system."_s
                                   : FileFailure::sentence(f.reason);
        if (!reason.isEmpty())
            reasons << (files.size() == 1 ? reason : quoted + u": "_s + reason);
    }
    QString text = (files.size() == 1 ? u"The File"_s : u"The Files"_s) + u"\n\n"_s +
                   paths.join(u'\n') +
                   u"\n\ncould not be found. Please make sure that all M3U playlists you import "
                   "contain absolute paths."_s;
    if (!reasons.isEmpty())
        text += u"\n\n"_s + reasons.join(u'\n');
    return text;
}
