/*
 * Builds the small fixed player window in code and keeps its text display and position bar in step
 * with the player mp1. The play, pause, stop and track buttons are only created here, with their
 * actions connected elsewhere; the window itself acts on the player solely through seek.
 * refreshPosition carries the player's position to the bar and seek carries the user's choice
 * back, so the first blocks the bar's signals to keep the two from feeding each other. tmrPosition
 * drives the refresh while a track plays and the window is not minimised, and watchPosition starts
 * it again. Window events are passed to m_docking, which ties the playlist window to this one.
 */
#include "ui/frmMain.h"

#include "ProgramInfo.h"
#include "platform/IMediaPlayer.h"
#include "platform/Twips.h"
#include "player/DisplayLine.h"
#include "player/StartAt.h"
#include "ui/DisplayText.h"
#include "ui/MediaIcons.h"
#include "ui/PlaylistDocking.h"
#include "ui/PositionBar.h"
#include "ui/QtMessages.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The shortest time between two refreshes of the position bar; refreshPosition lengthens it for
// long tracks.
constexpr int positionRefreshMs = 250;

QFont buttonFont()
{
    QFont font(u"MS Sans Serif"_s);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

// The display panel: dark teal with a lighter upper edge, drawn here instead of shipped.
QPixmap displayPanel()
{
    // At 15 twips to a pixel this is exactly the place of imgVFD, 2895 by 375 twips; at other
    // scales the label stretches the picture. The gradient covers the whole pixmap, whose content
    // is undefined until painted.
    QPixmap panel(193, 25);
    QPainter painter(&panel);
    QLinearGradient shade(0, 0, 0, panel.height());
    shade.setColorAt(0.0, QColor(70, 150, 150));
    shade.setColorAt(0.12, QColor(20, 100, 100));
    shade.setColorAt(0.3, QColor(0, 64, 64));
    shade.setColorAt(1.0, QColor(0, 48, 50));
    painter.fillRect(panel.rect(), shade);
    painter.setPen(QColor(120, 190, 190));
    painter.drawLine(0, 0, panel.width() - 1, 0);
    return panel;
}

QPushButton* makeButton(QWidget* parent, const QRect& place, const QString& toolTip)
{
    auto* button = new QPushButton(parent);
    button->setGeometry(place);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

// Widgets are made before the things that depend on them: the display's backdrop needs the panel
// and the label in place, the docking needs chkPL, and the bar's backdrop needs Shape1.
frmMain::frmMain(IMediaPlayer& player, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      mp1(player), m_ownMessages(std::make_unique<QtMessages>(this)),
      m_messages(m_ownMessages.get())
{
    setWindowTitle(u"Vandrel"_s);
    setFixedSize(twips(6300), twips(825));
    move(twips(1140), twips(1320));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Without tracking, mouse moves would arrive only while a button is held, and mouseMoveEvent
    // could not check the docking as the pointer passes over.
    setMouseTracking(true);

    using MediaIcons::Symbol;
    const QColor ink = palette().color(QPalette::ButtonText);
    cmdPlay = makeButton(this, twipsRect(90, 60, 375, 375), u"Play"_s);
    cmdPlay->setIcon(MediaIcons::icon(Symbol::Play, ink));
    cmdPause = makeButton(this, twipsRect(450, 60, 375, 375), u"Pause"_s);
    cmdPause->setText(u"II"_s);
    cmdPause->setFont(buttonFont());
    cmdStop = makeButton(this, twipsRect(810, 60, 375, 375), u"Stop"_s);
    cmdStop->setIcon(MediaIcons::icon(Symbol::Stop, ink));
    cmdPrev = makeButton(this, twipsRect(1290, 60, 375, 375), u"Previous Track"_s);
    cmdPrev->setIcon(MediaIcons::icon(Symbol::SkipBackward, ink));
    cmdNext = makeButton(this, twipsRect(1650, 60, 375, 375), u"Next Track"_s);
    cmdNext->setIcon(MediaIcons::icon(Symbol::SkipForward, ink));

    imgVFD = new QLabel(this);
    imgVFD->setGeometry(twipsRect(2130, 60, 2895, 375));
    imgVFD->setScaledContents(true);
    imgVFD->setPixmap(displayPanel());

    auto* text = new DisplayText(this);
    text->setText(u"Vandrel "_s + ProgramInfo::version);
    lblFile = text;
    m_displayText = text;
    lblFile->setGeometry(twipsRect(2190, 135, 2835, 255));
    // A new text then asks the window for no new layout: five times a second while it scrolls.
    lblFile->setFixedSize(lblFile->size());
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setAlignment(Qt::AlignCenter);
    QFont display(u"Courier New"_s);
    display.setPointSizeF(9);
    lblFile->setFont(display);
    QPalette green = lblFile->palette();
    green.setColor(QPalette::WindowText, QColor(0, 255, 0));
    lblFile->setPalette(green);
    lblFile->setToolTip(u"Currently played file"_s);
    // Presses, drags and releases on the text are caught in eventFilter and leave as the display
    // signals.
    lblFile->installEventFilter(this);
    // Cuts out the part of the stretched panel that lies behind the text. The label's position is
    // taken relative to the panel, so both must have their final geometry here.
    text->setBackdrop(imgVFD->pixmap()
                          .scaled(imgVFD->size())
                          .copy(QRect(lblFile->pos() - imgVFD->pos(), lblFile->size())));

    // At 10000 twips down, this lies far below the window's 825 and is not seen. It serves as the
    // target that keyPressEvent clicks for Esc.
    cmdExit = makeButton(this, twipsRect(5040, 10000, 375, 315), {});
    cmdExit->setText(u"x"_s);
    chkPL = makeButton(this, twipsRect(5080, 60, 560, 375), u"Show/Hide the Playlist window"_s);
    chkPL->setText(u"PL"_s);
    chkPL->setFont(buttonFont());
    chkPL->setCheckable(true);
    cmdSet = makeButton(this, twipsRect(5630, 60, 560, 375), u"Open Setup"_s);
    cmdSet->setText(u"Set"_s);
    cmdSet->setFont(buttonFont());

    // Starts 380 twips left of the window, so only 115 of its 495 show. The position bar begins at
    // 70 and covers the last 45 of them.
    Shape1 = new QFrame(this);
    Shape1->setGeometry(twipsRect(-380, 510, 495, 375));
    Shape1->setFrameShape(QFrame::NoFrame);
    QPalette face = Shape1->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    Shape1->setPalette(face);
    Shape1->setAutoFillBackground(true);

    // The media player's own control reaches past the right and bottom edges; only its
    // position bar shows, in the strip below the buttons, and it ends as far inside the right
    // edge as it begins inside the left, end cap and all.
    auto* bar = new PositionBar(this);
    positionBar = bar;
    const QRect mp1Place = twipsRect(70, 510, 6255, 675);
    // Only the corner of mp1Place is used. In twips the bar gets about 6300 - 2 * 70 = 6160 in
    // width and 825 - 510 = 315 in height, before rounding to pixels.
    positionBar->setGeometry(mp1Place.x(), mp1Place.y(), width() - 2 * mp1Place.x(),
                             height() - mp1Place.y());
    positionBar->setToolTip(u"Positioning bar"_s);
    positionBar->setRange(0, 0);

    tmrStartup = new QTimer(this);
    tmrStartup->setObjectName(u"tmrStartup"_s);
    tmrStartup->setSingleShot(true);
    tmrStartup->setInterval(2000);
    tmrPosition = new QTimer(this);
    tmrPosition->setObjectName(u"tmrPosition"_s);
    tmrPosition->setInterval(positionRefreshMs);
    m_docking = new PlaylistDocking(*this, *chkPL);
    tmrTrackPLWin = m_docking->tmrTrackPLWin;
    slidePL = m_docking->slidePL;

    // The name and version stand in the display for the timer's 2000 ms, then give way to this
    // text.
    connect(tmrStartup, &QTimer::timeout, this,
            [this] { lblFile->setText(u"(no file loaded)"_s); });
    connect(tmrPosition, &QTimer::timeout, this, &frmMain::refreshPosition);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        // The listener can create the setup window now and hand it over through setSetupWindow. It
        // must do so during the emit, as the next line already asks for the window; without one
        // the click does nothing more.
        Q_EMIT setupWindowNeeded();
        if (frmSetup* setup = setupWindow())
            setup->Set();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so setPlToggle can set the button
    // without coming through here.
    connect(chkPL, &QPushButton::clicked, this, [this] {
        Q_EMIT setupWindowNeeded();
        m_docking->toggled();
    });
    // Clicks on the bar, keys and the wheel seek at once. During a drag the value changes without
    // seeking, and sliderReleased then seeks a single time to where the thumb was let go.
    connect(positionBar, &QSlider::valueChanged, this, [this] {
        if (!positionBar->isSliderDown())
            seek();
    });
    connect(positionBar, &QSlider::sliderReleased, this, &frmMain::seek);
    // The transport commands are connected after this, so look at the player once they ran.
    for (QPushButton* transport : {cmdPlay, cmdPause, cmdPrev, cmdNext, cmdStop})
        connect(transport, &QPushButton::clicked, this, &frmMain::watchPosition,
                Qt::QueuedConnection);

    // Behind the bar: the window's background, and the end of Shape1 that it covers. Rendering
    // it sends the window its pending moves, so the docking is there by now.
    QPixmap behind(positionBar->size());
    behind.fill(palette().color(QPalette::Window));
    Shape1->render(&behind, Shape1->pos() - positionBar->pos());
    bar->setBackdrop(behind);

    tmrStartup->start();
}

frmMain::~frmMain() = default;

void frmMain::setSetupWindow(frmSetup& setup)
{
    m_docking->setPlaylistWindow(setup);
}

void frmMain::startup()
{
    // Until this has run there is no menu, and contextMenuEvent passes its events on.
    buildWindowMenu();
    show();
}

void frmMain::aboutbox()
{
    QMessageBox box(QMessageBox::Information, u"About Vandrel "_s + ProgramInfo::version,
                    u"Vandrel is made by the Vandrel developers.\n\n"
                    "Please download the latest version from "_s +
                        ProgramInfo::webAddress,
                    QMessageBox::Ok, this);
    // exec waits here with its own event loop. The box is modal, so held reports true while it is
    // open, unless a sequence was started under it.
    box.exec();
}

void frmMain::ShowSetup()
{
    // Goes through the button so that the menu takes the same path as a click, including
    // setupWindowNeeded.
    cmdSet->click();
}

void frmMain::ClickPlay()
{
    cmdPlay->click();
}

void frmMain::askStartTime()
{
    QInputDialog ask(this);
    ask.setWindowTitle(u"Start at"_s);
    ask.setLabelText(u"Start the show at (HH:MM):"_s);
    ask.setInputMode(QInputDialog::TextInput);
    // Suggests the next full hour by adding one hour and writing the minutes as 00: at 19:40 it
    // offers 20:00, and at 23:10 it wraps past midnight to 00:00.
    ask.setTextValue(QTime::currentTime().addSecs(3600).toString(u"HH:00"_s));
    if (ask.exec() != QDialog::Accepted)
        return;
    const std::optional<QTime> at = StartAt::parse(ask.textValue());
    // A text that is no time ends the request after the warning; the question is not put again,
    // and no start time is sent.
    if (!at) {
        m_messages->warning(u"Start at"_s,
                            u"\"%1\" is not a time of day. Please enter the time as HH:MM, "
                            "for example 20:15."_s.arg(ask.textValue().trimmed()));
        return;
    }
    Q_EMIT startTimeChosen(*at);
}

void frmMain::setMessages(IMessages& messages)
{
    // Only the address is kept, so the given object must live as long as this window may show
    // messages. The window's own QtMessages stays in existence beside it.
    m_messages = &messages;
}

frmSetup* frmMain::setupWindow() const
{
    return m_docking->playlistWindow();
}

void frmMain::trackPLWin()
{
    m_docking->check();
}

void frmMain::setDisplayText(const QString& text)
{
    // Wide characters (CJK) take two cells of the display: fewer of them fit, and the elapsed
    // time must stay whole.
    lblFile->setText(
        DisplayLine::fitted(text, lblFile->contentsRect().width(),
                            [this](const QString& t) { return m_displayText->lineWidth(t); }));
    // While the show steps the display, the position bar follows its steps, and its own timer
    // comes due only when no step does.
    if (!tmrPosition->isActive()) {
        watchPosition();
        return;
    }
    // Starting a running timer begins its interval anew: display steps 200 ms apart keep a 250 ms
    // timer from coming due.
    tmrPosition->start();
    refreshPosition();
}

void frmMain::setScrollPointer()
{
    if (lblFile->cursor().shape() != Qt::SizeHorCursor)
        lblFile->setCursor(Qt::SizeHorCursor);
}

void frmMain::showFileError(const QString& path, FileFailure::Reason reason)
{
    m_fileError.show(path, reason);
}

// Tells whether a modal window should hold the sequence. The one that was already open when the
// sequence started does not count, or the sequence would be held from its first moment.
bool frmMain::held() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != m_sequenceModal;
}

void frmMain::sequenceStarted()
{
    // Null when no modal window is open; then any modal window that opens later holds the
    // sequence. The event filter lets eventFilter notice when this one closes.
    m_sequenceModal = QApplication::activeModalWidget();
    if (m_sequenceModal)
        m_sequenceModal->installEventFilter(this);
}

QRect frmMain::playerFrame() const
{
    return frameGeometry();
}

bool frmMain::plToggle() const
{
    return chkPL->isChecked();
}

void frmMain::setPlToggle(bool on)
{
    if (chkPL->isChecked() == on)
        return;
    // setChecked emits no clicked, so the docking is told directly. The early return above keeps
    // it from being told of a change that did not happen.
    chkPL->setChecked(on);
    m_docking->toggled();
}

void frmMain::noAudioOutput()
{
    // One message for each loss: repeated reports are ignored until audioOutputBack resets the
    // flag.
    if (m_noAudioTold)
        return;
    m_noAudioTold = true;
    auto* box = new QMessageBox(QMessageBox::Warning, u"No audio output"_s,
                                u"No audio output was found. Vandrel plays silently: tracks and "
                                "announcements run, but nothing can be heard."_s,
                                QMessageBox::Ok, this);
    // The box deletes itself when closed, perhaps by the user long before the output returns.
    // audioOutputBack therefore needs m_noAudioBox to read as null once the box is gone.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A modal box would make held report true; this one lets the show run on beneath it.
    box->setWindowModality(Qt::NonModal);
    box->show();
    m_noAudioBox = box;
}

void frmMain::audioOutputBack()
{
    m_noAudioTold = false;
    if (m_noAudioBox)
        m_noAudioBox->close();
}

// Starts the regular refresh if the player is playing, with one refresh at once so that the bar
// need not wait for the first interval. Calling it again while the timer runs changes nothing.
void frmMain::watchPosition()
{
    if (tmrPosition->isActive() || isMinimized())
        return;
    // The refresh rests while nothing plays, so a stop after a pause shows here or not at all.
    if (mp1.PlayState() != IMediaPlayer::Playing) {
        refreshPosition();
        return;
    }
    tmrPosition->start();
    refreshPosition();
}

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    // Once the window a sequence started under has closed, opening it again holds the sequence.
    if (watched == m_sequenceModal && e->type() == QEvent::Hide)
        m_sequenceModal = nullptr;
    if (watched == lblFile) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        // Qt delivers the second press of a quick pair as a double-click event, so it is treated
        // as a press too. Returning true here and below keeps the event from the label and from
        // the window behind it.
        case QEvent::MouseButtonDblClick:
            Q_EMIT displayPressed(static_cast<QMouseEvent*>(e)->position().x());
            return true;
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            Q_EMIT displayDragged(mouse->position().x(), mouse->buttons());
            return true;
        }
        case QEvent::MouseButtonRelease:
            Q_EMIT displayReleased();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmMain::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    // Minimised, nothing is drawn: the texts and the position wait for the window to return.
    setUpdatesEnabled(!isMinimized());
    // A stopped timer is also what lets watchPosition refresh and restart once the window is back;
    // it returns early while the timer is active.
    if (isMinimized())
        tmrPosition->stop();
    else
        watchPosition();
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A resize, a repaint and a mouse move each serve as an occasion to check the docking, whereas
    // moveEvent makes the docked window follow.
    trackPLWin();
}

void frmMain::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    m_docking->follow();
}

void frmMain::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    trackPLWin();
}

void frmMain::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    trackPLWin();
}

void frmMain::contextMenuEvent(QContextMenuEvent* e)
{
    // Only the background offers the menu: a right button held on the display holds its text.
    if (!m_windowMenu || (e->reason() == QContextMenuEvent::Mouse && childAt(e->pos()))) {
        e->ignore();
        return;
    }
    // From the keyboard the menu opens at the top left corner of the window's content.
    const QPoint at =
        e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : mapToGlobal(QPoint());
    m_windowMenu->popup(at);
}

void frmMain::keyPressEvent(QKeyEvent* e)
{
    // Only plain Esc closes; with a modifier it goes to the base class like other keys.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdExit->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // Nothing is asked or saved, and a running sequence is abandoned.
    e->accept();
    // The program ends with this window even if others, such as the playlist, are still open.
    // Waiting for the last window to close would leave it running.
    QCoreApplication::exit(0);
}

void frmMain::buildWindowMenu()
{
    m_windowMenu = new QMenu(this);
    connect(m_windowMenu->addAction(u"Minimize"_s), &QAction::triggered, this,
            &QWidget::showMinimized);
    connect(m_windowMenu->addAction(u"Close"_s), &QAction::triggered, this, &QWidget::close);
    m_windowMenu->addSeparator();
    connect(m_windowMenu->addAction(u"Show Setup"_s), &QAction::triggered, this,
            &frmMain::ShowSetup);
    connect(m_windowMenu->addAction(u"Start at..."_s), &QAction::triggered, this,
            &frmMain::askStartTime);
    connect(m_windowMenu->addAction(u"Broadcast..."_s), &QAction::triggered, this,
            &frmMain::broadcastWindowAsked);
    m_windowMenu->addSeparator();
    connect(m_windowMenu->addAction(u"About Vandrel..."_s), &QAction::triggered, this,
            &frmMain::aboutbox);
}

// Brings the bar's range and thumb to the player's state, in milliseconds. It also stops its own
// timer when nothing plays, after which watchPosition has to start it again.
void frmMain::refreshPosition()
{
    const IMediaPlayer::State state = mp1.PlayState();
    if (state != IMediaPlayer::Playing)
        tmrPosition->stop();
    // setRange and setValue can both emit valueChanged, which would call seek and send the player
    // back to the position just read from it. The block lasts until the method returns.
    const QSignalBlocker quiet(positionBar);
    // A stopped player gets the empty range 0 to 0, which puts the thumb back at the start.
    const double length = state == IMediaPlayer::Stopped ? 0.0 : mp1.Duration();
    positionBar->setRange(0, static_cast<int>(std::lround(length * 1000)));
    // A long track moves the thumb by a pixel less often than every refresh.
    const int interval =
        std::max(positionRefreshMs, positionBar->maximum() / std::max(1, positionBar->width()));
    // Setting the interval of a running timer restarts it, so an unchanged one is left alone.
    if (tmrPosition->interval() != interval)
        tmrPosition->setInterval(interval);
    // While the user drags, the thumb is theirs; only the range and the interval are kept up to
    // date.
    if (positionBar->isSliderDown())
        return;
    const int value = static_cast<int>(std::lround(mp1.CurrentPosition() * 1000));
    // The bar is drawn again only when its thumb lands on another pixel.
    const int span = positionBar->width();
    const auto pixel = [this, span](int v) {
        return QStyle::sliderPositionFromValue(positionBar->minimum(), positionBar->maximum(), v,
                                               span);
    };
    // On 400 pixels a track of 200000 ms has 500 ms per pixel, so 10000 and 10200 both land on
    // pixel 20 and nothing is drawn. Both ends are exempt and set exactly. Between them the bar's
    // value may trail the player by up to a pixel.
    if (positionBar->value() == value || (value != 0 && value != positionBar->maximum() &&
                                          pixel(value) == pixel(positionBar->value())))
        return;
    positionBar->setValue(value);
}

// Moves the player to the bar's value, turning milliseconds into seconds: 90500 becomes 90.5. It
// works during a pause too; when stopped there is no track position to set, and no signal is sent.
void frmMain::seek()
{
    if (mp1.PlayState() == IMediaPlayer::Stopped)
        return;
    mp1.setCurrentPosition(positionBar->value() / 1000.0);
    Q_EMIT positionBarSeeked();
}
