/*
 * Paints the symbol asked for in one colour on a transparent 32 by 32 pixmap and returns it
 * wrapped in an icon. Shapes are filled without an outline; just the cross of the muted speaker is
 * stroked.
 */
#include "ui/MediaIcons.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>

namespace MediaIcons {

namespace {

// Drawn on a grid of 32, the size the button's 16 pixels take at twice the density; smaller
// sizes are scaled from it.
constexpr int Grid = 32;

} // namespace

QIcon icon(Symbol symbol, const QColor& color)
{
    QPixmap pixmap(Grid, Grid);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    switch (symbol) {
    case Symbol::Play:
        painter.drawPolygon(QPolygonF({{9, 6}, {26, 16}, {9, 26}}));
        break;
    case Symbol::Stop:
        painter.drawRect(QRectF(8, 8, 16, 16));
        break;
    case Symbol::SkipBackward:
        painter.drawRect(QRectF(7, 7, 4, 18));
        painter.drawPolygon(QPolygonF({{25, 7}, {25, 25}, {11, 16}}));
        break;
    case Symbol::SkipForward:
        painter.drawRect(QRectF(21, 7, 4, 18));
        painter.drawPolygon(QPolygonF({{7, 7}, {21, 16}, {7, 25}}));
        break;
    case Symbol::Muted:
        painter.drawPolygon(QPolygonF({{3, 12}, {9, 12}, {17, 5}, {17, 27}, {9, 20}, {3, 20}}));
        // The speaker is filled first, while the painter still has no pen; set earlier, the pen
        // would also outline it and make it thicker.
        painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QLineF(21, 12, 29, 20));
        painter.drawLine(QLineF(29, 12, 21, 20));
        break;
    }
    // A pixmap must not be copied while a painter is active on it, so painting ends before the
    // icon takes it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace MediaIcons
