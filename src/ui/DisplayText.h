#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPixmap>

// The display's text over its panel. The part of the panel behind it is painted from a copy,
// so the widget is opaque and a new text repaints nothing else. The text is drawn into images
// once: the scrolling part onto a strip that each scroll step extends by the characters that
// came in, or finds already drawn, and shows another part of; the elapsed time once a second.
class DisplayText : public QLabel
{
public:
    explicit DisplayText(QWidget* parent);

    // The panel as it lies behind this widget.
    void setBackdrop(const QPixmap& behind);
    // How wide a line is in whole pixels of the font: in a fixed-pitch font a plain line is as
    // wide as its characters, which needs no shaping.
    int lineWidth(const QString& line) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void follow(const QString& text);
    void restartStrip(const QString& window);
    // Appends to the strip; false when a character needs the whole text to be shaped.
    bool extendStrip(QStringView more);
    QImage drawn(const QString& text, qreal width) const;
    void drawInto(QImage& image, qreal x, const QString& text) const;
    // The font's, asked once until it changes.
    bool fixedPitch() const;
    qreal advance(QChar c) const;

    // Of the font, filled as characters come: each scroll step asks for them again.
    mutable int m_pitch = -1;
    mutable QHash<char16_t, qreal> m_advances;
    mutable QHash<char16_t, int> m_cells;

    QPixmap m_backdrop;
    QString m_for;
    bool m_fixedPitch = false;
    QString m_strip;
    // Where each character of the strip begins, and where the last ends.
    QList<qreal> m_stripX;
    QImage m_stripImage;
    qsizetype m_windowAt = 0;
    qsizetype m_windowSize = 0;
    QString m_tail;
    QImage m_tailImage;
    qreal m_tailWidth = 0;
};
