#include "ui/DisplayText.h"

#include "player/DisplayLine.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this the strip starts over rather than grow.
constexpr qsizetype longestStrip = 2048;

} // namespace

DisplayText::DisplayText(QWidget* parent) : QLabel(parent) {}

void DisplayText::setBackdrop(const QPixmap& behind)
{
    m_backdrop = behind;
    setAttribute(Qt::WA_OpaquePaintEvent, !behind.isNull());
    update();
}

void DisplayText::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::EnabledChange) {
        if (e->type() == QEvent::FontChange) {
            m_pitch = -1;
            m_advances.clear();
            m_cells.clear();
        }
        m_for.clear();
        m_strip.clear();
        m_tail.clear();
    }
}

void DisplayText::paintEvent(QPaintEvent* e)
{
    if (m_backdrop.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    if (text() != m_for)
        follow(text());
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_backdrop);
    const QRectF room = contentsRect();
    const qreal windowWidth = m_stripX[m_windowAt + m_windowSize] - m_stripX[m_windowAt];
    const qreal left = room.left() + (room.width() - windowWidth - m_tailWidth) / 2;
    const qreal ratio = m_stripImage.devicePixelRatio();
    if (m_windowSize > 0)
        painter.drawImage(
            QPointF(left, room.top()), m_stripImage,
            QRectF(m_stripX[m_windowAt] * ratio, 0, windowWidth * ratio, m_stripImage.height()));
    if (!m_tailImage.isNull())
        painter.drawImage(QPointF(left + windowWidth, room.top()), m_tailImage);
}

void DisplayText::follow(const QString& text)
{
    m_for = text;
    m_fixedPitch = fixedPitch();
    // The elapsed time ends a playing line; the rest scrolls.
    const qsizetype timeAt = text.lastIndexOf(u" (");
    const QString window = timeAt < 0 ? QString() : text.left(timeAt);
    const QString tail = timeAt < 0 ? text : text.sliced(timeAt);
    if (tail != m_tail) {
        m_tail = tail;
        m_tailWidth = QFontMetricsF(font()).horizontalAdvance(tail);
        m_tailImage = tail.isEmpty() ? QImage() : drawn(tail, m_tailWidth);
    }
    m_windowSize = window.size();
    if (window.isEmpty()) {
        m_windowAt = 0;
        if (m_stripX.isEmpty())
            m_stripX = {0};
        return;
    }
    if (!m_fixedPitch || m_strip.size() > longestStrip) {
        restartStrip(window);
        return;
    }
    // A step shows the same text one character on: it is on the strip already, or its start
    // ends the strip and the rest is added.
    qsizetype at = m_strip.indexOf(window, m_windowAt);
    if (at < 0)
        at = m_strip.indexOf(window);
    if (at >= 0) {
        m_windowAt = at;
        return;
    }
    for (qsizetype overlap = std::min(window.size() - 1, m_strip.size()); overlap > 0; --overlap) {
        if (!m_strip.endsWith(QStringView(window).left(overlap)))
            continue;
        const qsizetype start = m_strip.size() - overlap;
        if (extendStrip(QStringView(window).sliced(overlap))) {
            m_windowAt = start;
            return;
        }
        break;
    }
    restartStrip(window);
}

void DisplayText::restartStrip(const QString& window)
{
    m_strip = window;
    m_windowAt = 0;
    bool alone = m_fixedPitch;
    for (QChar c : window)
        alone = alone && DisplayLine::standsAlone(c);
    m_stripX = {0};
    if (alone) {
        for (QChar c : window)
            m_stripX << m_stripX.last() + advance(c);
    } else {
        // Shaped as a whole, it is found again only as a whole.
        m_stripX.resize(window.size() + 1, 0);
        m_stripX.last() = QFontMetricsF(font()).horizontalAdvance(window);
        m_strip.clear();
        m_windowAt = 0;
    }
    m_stripImage = drawn(window, m_stripX.last());
}

bool DisplayText::extendStrip(QStringView more)
{
    for (QChar c : more)
        if (!DisplayLine::standsAlone(c))
            return false;
    qreal end = m_stripX.last();
    for (QChar c : more)
        end += advance(c);
    const qreal ratio = devicePixelRatioF();
    if (std::ceil(end * ratio) > m_stripImage.width()) {
        QImage wider(int(std::ceil(std::max(end, 2 * m_stripX.last()) * ratio)),
                     m_stripImage.height(), QImage::Format_ARGB32_Premultiplied);
        wider.setDevicePixelRatio(ratio);
        wider.fill(Qt::transparent);
        QPainter copy(&wider);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, m_stripImage);
        copy.end();
        m_stripImage = wider;
    }
    for (QChar c : more) {
        drawInto(m_stripImage, m_stripX.last(), QString(c));
        m_strip += c;
        m_stripX << m_stripX.last() + advance(c);
    }
    return true;
}

int DisplayText::lineWidth(const QString& line) const
{
    if (!fixedPitch() || !std::ranges::all_of(line, DisplayLine::standsAlone))
        return QFontMetrics(font()).horizontalAdvance(line);
    int width = 0;
    for (QChar c : line) {
        auto cell = m_cells.constFind(c.unicode());
        if (cell == m_cells.cend())
            cell = m_cells.insert(c.unicode(), QFontMetrics(font()).horizontalAdvance(c));
        width += *cell;
    }
    return width;
}

bool DisplayText::fixedPitch() const
{
    if (m_pitch < 0)
        m_pitch = QFontInfo(font()).fixedPitch() ? 1 : 0;
    return m_pitch == 1;
}

qreal DisplayText::advance(QChar c) const
{
    auto found = m_advances.constFind(c.unicode());
    if (found == m_advances.cend())
        found = m_advances.insert(c.unicode(), QFontMetricsF(font()).horizontalAdvance(c));
    return *found;
}

QImage DisplayText::drawn(const QString& text, qreal width) const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(std::max(1, int(std::ceil(width * ratio))),
                 std::max(1, int(std::ceil(contentsRect().height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    drawInto(image, 0, text);
    return image;
}

void DisplayText::drawInto(QImage& image, qreal x, const QString& text) const
{
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const qreal height = image.height() / image.devicePixelRatio();
    painter.drawText(QRectF(x, 0, image.width() / image.devicePixelRatio() - x + 1000, height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
