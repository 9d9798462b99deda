#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QTimer;
class QVariantAnimation;
class QWidget;
class frmSetup;

// Keeps the playlist window docked below the player window. While the PL toggle is on and the
// settings window shows the playlist only, every move of either window asks for one docking
// check (the rule is Docking's): near enough, the playlist window snaps below the player,
// otherwise it floats. Switching the toggle on near the player slides it open below it.
class PlaylistDocking : public QObject
{
    Q_OBJECT

public:
    // player: the player window; toggle: its PL toggle. Both must outlive this.
    PlaylistDocking(QWidget& player, QAbstractButton& toggle);

    // Set once; the window's moves are followed from then on.
    void setPlaylistWindow(frmSetup& setup);
    frmSetup* playlistWindow() const { return m_watched ? m_setup : nullptr; }

    // The docking check, at once.
    void check();
    // A window moved: one check, shortly, for a burst of moves.
    void follow();
    // The PL toggle changed: show and dock the playlist window, or hide it.
    void toggled();

    // Runs the docking check once, shortly after either window moved or was resized.
    QTimer* tmrTrackPLWin;
    // Slides the docked playlist window open below the player.
    QVariantAnimation* slidePL;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void slideStep(int step);
    bool docking() const;

    QWidget& m_player;
    QAbstractButton& m_toggle;
    frmSetup* m_setup = nullptr;
    // Null once the window is gone; compared as a QObject, so its events while it is being
    // destroyed are still recognised.
    QPointer<QObject> m_watched;
    // The last step of the slide that has been taken.
    int m_slideShown = 0;
};
