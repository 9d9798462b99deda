/*
 * Creates the five labels on the settings window and handles their mouse events in one event
 * filter, which also watches the window itself. Moves change the colours, and a left click calls
 * one of the two functions given at construction. A lit label stays lit until the mouse reaches
 * the bare window.
 */
#include "ui/SetupLinks.h"

#include "platform/NamedFont.h"
#include "platform/Twips.h"
#include "ui/frmSetup.h"

#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QColor linkBlue(0, 0, 128);
const QColor linkRed(255, 0, 0);
const QColor creditGrey(153, 153, 153);

// Changes one role in a copy of the label's palette, so its other colours stay as they are.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The window is the parent of this object and of the labels, so they are destroyed with it.
SetupLinks::SetupLinks(QWidget& window, std::function<void()> about, std::function<void()> openWeb)
    : QObject(&window), m_window(window), m_about(std::move(about)), m_openWeb(std::move(openWeb))
{
    const auto linkLabel = [this](const QString& text, QPoint topLeft, const QFont& font,
                                  const QColor& colour, const QString& tip) {
        auto* l = new QLabel(text, &m_window);
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        setTextColour(l, colour);
        l->move(topLeft);
        // Shrinks the label to its text, so the area that lights up and takes clicks is no larger
        // than what is seen.
        l->adjustSize();
        l->setToolTip(tip);
        l->setCursor(Qt::PointingHandCursor);
        // Without tracking, moves arrive only while a button is held, and nothing would light up
        // under a passing mouse.
        l->setMouseTracking(true);
        l->installEventFilter(this);
        return l;
    };
    lblLogo1 =
        linkLabel(u"Van"_s, {twips(5880), twips(3840)},
                  namedFont(u"Trebuchet MS"_s, 15.75, false, true), QColor(128, 128, 128), {});
    lblLogo2 = linkLabel(u"drel"_s, {twips(6480), twips(4005)}, namedFont(u"Verdana"_s, 18, true),
                         QColor(64, 64, 64), {});
    // The logo takes clicks too, but shows the ordinary cursor and has no tool tip.
    lblLogo1->unsetCursor();
    lblLogo2->unsetCursor();
    const QFont creditFont = namedFont(u"Arial Narrow"_s, 8.25);
    lblCredit1 = linkLabel(u"by the Vandrel"_s, {twips(6000), twips(4440)}, creditFont, Qt::black,
                           u"About..."_s);
    lblCredit2 = linkLabel(u"developers"_s, {twips(6330), twips(4635)}, creditFont, Qt::black,
                           u"About..."_s);
    // Shown without the scheme so that it fits the window; the click opens the full address.
    lblWeb = linkLabel(QUrl(frmSetup::webAddress()).host(), {twips(6000), twips(6840)},
                       namedFont(u"MS Sans Serif"_s, 8.25, false, false, true), linkBlue,
                       u"Visit my website"_s);
    m_window.setMouseTracking(true);
    m_window.installEventFilter(this);
}

void SetupLinks::resetColours()
{
    setTextColour(lblWeb, linkBlue);
    setTextColour(lblCredit1, Qt::black);
    setTextColour(lblCredit2, Qt::black);
}

bool SetupLinks::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &m_window) {
        // Moves over other controls reach the window too; only the bare background resets.
        if (e->type() == QEvent::MouseMove &&
            !m_window.childAt(static_cast<QMouseEvent*>(e)->position().toPoint()))
            resetColours();
        // The window's events are only observed; it still handles them itself.
        return false;
    }
    const bool credit = watched == lblCredit1 || watched == lblCredit2;
    const bool logo = watched == lblLogo1 || watched == lblLogo2;
    if (e->type() == QEvent::MouseMove) {
        // The credit is one phrase on two labels, so both change colour whichever one the mouse is
        // over.
        if (credit) {
            setTextColour(lblCredit1, creditGrey);
            setTextColour(lblCredit2, creditGrey);
        } else if (watched == lblWeb) {
            setTextColour(lblWeb, linkRed);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        const auto* widget = static_cast<QWidget*>(watched);
        // The label pressed also gets the release when the mouse has left it by then, so dragging
        // off before letting go cancels the click.
        const bool clicked = mouse->button() == Qt::LeftButton &&
                             widget->rect().contains(mouse->position().toPoint());
        if (clicked && (credit || logo)) {
            m_about();
            return true;
        }
        if (clicked && watched == lblWeb) {
            m_openWeb();
            return true;
        }
    }
    return false;
}
