#include "ui/PositionBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Beyond the thumb's own rectangle, for the outline and shadow a style draws around it.
constexpr int HandleMargin = 2;

} // namespace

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
    m_handle = handleRect();
}

void PositionBar::sliderChange(SliderChange change)
{
    // Only the thumb and the groove it passed over look different after a move: the groove
    // shows the played part up to the thumb.
    if (change != SliderValueChange || !m_handle.isValid() || isSliderDown()) {
        m_handle = QRect();
        QSlider::sliderChange(change);
        return;
    }
    const QRect moved = m_handle.united(handleRect());
    update(QRect(moved.left() - HandleMargin, 0, moved.width() + 2 * HandleMargin, height()));
}

void PositionBar::resizeEvent(QResizeEvent* e)
{
    m_handle = QRect();
    QSlider::resizeEvent(e);
}

void PositionBar::changeEvent(QEvent* e)
{
    m_handle = QRect();
    QSlider::changeEvent(e);
}

QRect PositionBar::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}
