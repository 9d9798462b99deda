#include "ui/PlaylistDocking.h"

#include "platform/Twips.h"
#include "player/Docking.h"
#include "ui/frmSetup.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The slide opens the docked playlist window 1000 twips a step, 10 ms apart, then to its
// full height.
constexpr int slideSteps = 4;
constexpr int slideStepTwips = 1000;
constexpr int slideStepMs = 10;
constexpr int playlistHeight = 3550;

QRect twipsOf(const QRect& px)
{
    return {toTwips(px.x()), toTwips(px.y()), toTwips(px.width()), toTwips(px.height())};
}

} // namespace

PlaylistDocking::PlaylistDocking(QWidget& player, QAbstractButton& toggle)
    : QObject(&player), m_player(player), m_toggle(toggle)
{
    tmrTrackPLWin = new QTimer(this);
    tmrTrackPLWin->setObjectName(u"tmrTrackPLWin"_s);
    // Runs only while a window moves: every move of either window asks for one check.
    tmrTrackPLWin->setSingleShot(true);
    tmrTrackPLWin->setInterval(5);
    connect(tmrTrackPLWin, &QTimer::timeout, this, &PlaylistDocking::check);
    slidePL = new QVariantAnimation(this);
    slidePL->setStartValue(0);
    slidePL->setEndValue(slideSteps);
    slidePL->setDuration(slideSteps * slideStepMs);
    connect(slidePL, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& step) { slideStep(step.toInt()); });
}

void PlaylistDocking::setPlaylistWindow(frmSetup& setup)
{
    m_setup = &setup;
    m_watched = &setup;
    // Its first place, right below the player's first place, so the first PL docks it.
    m_setup->move(twips(1140), twips(2520));
    m_setup->installEventFilter(this);
}

bool PlaylistDocking::docking() const
{
    return m_watched && m_toggle.isChecked() && m_setup->borderStyle() == frmSetup::ToolBorder;
}

void PlaylistDocking::check()
{
    if (!docking())
        return;
    const Docking::Placement place = Docking::place(
        twipsOf(m_player.frameGeometry()), m_setup->frameGeometry().topLeft() * twipsPerPixel);
    m_setup->setWindowTitle(place.caption);
    if (place.docked)
        m_setup->move(place.topLeft / twipsPerPixel);
}

void PlaylistDocking::follow()
{
    // Moves come in bursts while a window is dragged; one check per timer interval follows
    // them, and a window that snaps back cannot start a storm of moves with the window manager.
    if (docking() && !tmrTrackPLWin->isActive())
        tmrTrackPLWin->start();
}

void PlaylistDocking::toggled()
{
    frmSetup* setup = playlistWindow();
    if (!setup)
        return;
    slidePL->stop();
    if (m_toggle.isChecked()) {
        setup->PLOnly = true;
        setup->hide();
        setup->FullSet();
        setup->show();
        setup->setOuterHeight(0);
        const QRect player = m_player.frameGeometry();
        if (Docking::withinCapture(setup->frameGeometry().topLeft() * twipsPerPixel,
                                   player.topLeft() * twipsPerPixel)) {
            setup->move(player.left(), player.top() + player.height());
            m_player.activateWindow();
            m_slideShown = 0;
            slidePL->start();
            return;
        }
        setup->setOuterHeight(twips(playlistHeight));
    } else {
        setup->PLOnly = false;
        setup->hide();
    }
    m_player.activateWindow();
}

void PlaylistDocking::slideStep(int step)
{
    if (!m_watched)
        return;
    // A frame of the animation may span several steps: each is taken, in order.
    for (int k = m_slideShown + 1; k <= step; ++k)
        m_setup->setOuterHeight(twips(k < slideSteps ? k * slideStepTwips : playlistHeight));
    m_slideShown = std::max(m_slideShown, step);
    if (step == slideSteps)
        m_player.activateWindow();
}

bool PlaylistDocking::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_watched.data()) {
        // The window changes its border only while hidden, so it is shown again after every
        // change of mode.
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::Hide:
            tmrTrackPLWin->stop();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}
