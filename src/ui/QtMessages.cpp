/*
 * Shows each warning in a modal box and returns once it is closed.
 */
#include "ui/QtMessages.h"

#include <QMessageBox>

QtMessages::QtMessages(QWidget* parent) : m_parent(parent) {}

void QtMessages::warning(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}
