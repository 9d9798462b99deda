#pragma once

#include "platform/IMessages.h"

class QWidget;

// The messages as modal QMessageBox windows over a parent window.
class QtMessages : public IMessages
{
public:
    explicit QtMessages(QWidget* parent);

    void warning(const QString& title, const QString& text) override;

private:
    QWidget* m_parent;
};
