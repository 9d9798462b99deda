#include "ui/QtFileDialogs.h"

#include <QFileDialog>

QtFileDialogs::QtFileDialogs(QWidget* parent) : m_parent(parent) {}

QString QtFileDialogs::getSaveFileName(const FileDialogRequest& request)
{
    return run(request, true);
}

QString QtFileDialogs::getOpenFileName(const FileDialogRequest& request)
{
    return run(request, false);
}

QString QtFileDialogs::getExistingDirectory(const QString& title)
{
    return QFileDialog::getExistingDirectory(
        m_parent, title, {}, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString QtFileDialogs::run(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(m_parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile in the Open dialog too: a typed name of a missing file is returned, and opening
    // it then fails with a message that names the file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filterDescription.contains(request.pattern)
                             ? request.filterDescription
                             : request.filterDescription + u" (" + request.pattern + u')');
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
