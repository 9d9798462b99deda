#include "ui/EntryToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

EntryToolTips::EntryToolTips(QAbstractItemView& view, std::function<QString(int row)> text,
                             QObject* parent)
    : QObject(parent), m_view(view), m_text(std::move(text))
{
    view.viewport()->installEventFilter(this);
}

bool EntryToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_view.viewport())
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = m_view.indexAt(help->pos());
    if (!index.isValid())
        return false;
    const QString text = m_text(index.row());
    if (text.isEmpty())
        return false;
    QToolTip::showText(help->globalPos(), text, m_view.viewport(), m_view.visualRect(index));
    return true;
}
