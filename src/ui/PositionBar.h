#pragma once

#include <QPixmap>
#include <QSlider>

// The position bar, painted over a copy of what lies behind it, so that a move of its thumb
// repaints the bar alone, and of the bar only the stretch from where the thumb was to where it
// is now.
class PositionBar : public QSlider
{
public:
    explicit PositionBar(QWidget* parent);

    void setBackdrop(const QPixmap& behind);

protected:
    void paintEvent(QPaintEvent* e) override;
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QRect handleRect() const;

    QPixmap m_backdrop;
    // Where the thumb was drawn last; none until it was, or after anything else changed.
    QRect m_handle;
};
