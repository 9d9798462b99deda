#pragma once

#include <QPixmap>
#include <QSlider>

// The position bar, painted over a copy of what lies behind it, so that a move of its thumb
// repaints the bar alone.
class PositionBar : public QSlider
{
public:
    explicit PositionBar(QWidget* parent);

    void setBackdrop(const QPixmap& behind);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap m_backdrop;
};
