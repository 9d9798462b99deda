#include "ui/ElidedComboBox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

// The styles draw the label a pixel or two inside the edit field.
constexpr int labelInset = 4;

} // namespace

QString ElidedComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, field.width() - labelInset);
}

int ElidedComboBox::listWidth() const
{
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int k = 0; k < count(); ++k)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(k)));
    return widest + 2 * metrics.averageCharWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void ElidedComboBox::showPopup()
{
    view()->setMinimumWidth(std::max(width(), listWidth()));
    QComboBox::showPopup();
}

void ElidedComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
