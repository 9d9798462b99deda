#pragma once

#include "platform/IFileDialogs.h"

class QWidget;

// The file dialogs as Qt's own (not the desktop's) QFileDialog, so that the filter matches
// extensions in any letter case and the Open dialog takes a typed name of a missing file.
class QtFileDialogs : public IFileDialogs
{
public:
    explicit QtFileDialogs(QWidget* parent);

    QString getSaveFileName(const FileDialogRequest& request) override;
    QString getOpenFileName(const FileDialogRequest& request) override;
    QString getExistingDirectory(const QString& title) override;

private:
    QString run(const FileDialogRequest& request, bool save);

    QWidget* m_parent;
};
