#include "ui/PositionBar.h"

#include <QPainter>

PositionBar::PositionBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void PositionBar::setBackdrop(const QPixmap& behind)
{
    m_backdrop = behind;
    setAttribute(Qt::WA_OpaquePaintEvent, !behind.isNull());
    update();
}

void PositionBar::paintEvent(QPaintEvent* e)
{
    if (!m_backdrop.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_backdrop);
    }
    QSlider::paintEvent(e);
}
