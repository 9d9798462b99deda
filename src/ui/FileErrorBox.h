#pragma once

#include "platform/FileFailure.h"

#include <QList>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

// The modal "File not found" message, one at a time: a file that fails while it is up joins
// the files it names, and whoever met that failure waits with the first until the user has
// dismissed it.
class FileErrorBox
{
public:
    struct Failed
    {
        QString path;
        FileFailure::Reason reason = FileFailure::Reason::Unknown;
    };

    explicit FileErrorBox(QWidget* parent);

    // Returns once the user has dismissed the message.
    void show(const QString& path, FileFailure::Reason reason);
    // The message's text for these files, in the order they failed.
    static QString text(const QList<Failed>& files);

private:
    QWidget* m_parent;
    // The message while it is up.
    QPointer<QMessageBox> m_box;
    QList<Failed> m_files;
};
