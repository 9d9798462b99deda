#pragma once

#include "player/IDisplay.h"
#include "ui/FileErrorBox.h"
#include "ui/IPlayerWindow.h"

#include <QPointer>
#include <QTime>
#include <QWidget>

#include <memory>

class IMediaPlayer;
class IMessages;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class PlaylistDocking;
class QTimer;
class DisplayText;
class QVariantAnimation;
class frmSetup;

// The player window: a fixed strip with the transport buttons, the display, the PL toggle,
// Set and the media player's position bar, and its own window menu. Its PlaylistDocking keeps
// the settings window docked below it while that is shown in playlist-only mode.
//
// It draws what the show gives it through IDisplay and forwards the rest: the transport
// buttons' commands are wired from outside, and the mouse on the display is told as signals.
class frmMain : public QWidget, public IDisplay, public IPlayerWindow
{
    Q_OBJECT

public:
    // mp1: the player the position bar shows and moves.
    explicit frmMain(IMediaPlayer& mp1, QWidget* parent = nullptr);
    ~frmMain() override;

    // The settings window, which this window docks while it shows the playlist only; set once,
    // before startup.
    void setSetupWindow(frmSetup& setup);
    // Builds the window menu and shows the window.
    void startup();
    void aboutbox() override;
    void ShowSetup();
    void ClickPlay();
    // Asks for the time of day the show is to start at and tells it as startTimeChosen; a time
    // that is not HH:MM is refused with a message.
    void askStartTime();
    // Where refusals are told; a message box over this window until set.
    void setMessages(IMessages& messages);
    frmSetup* setupWindow() const;
    QMenu* windowMenu() const { return m_windowMenu; }
    // The docking check: the playlist window snaps below the player while both are near.
    void trackPLWin();

    // IDisplay
    void setDisplayText(const QString& text) override;
    void setScrollPointer() override;
    void showFileError(const QString& path, FileFailure::Reason reason) override;
    bool held() const override;
    void sequenceStarted() override;

    // IPlayerWindow
    QWidget* playerWidget() override { return this; }
    QRect playerFrame() const override;
    bool plToggle() const override;
    void setPlToggle(bool on) override;

    IMediaPlayer& mp1;

    QPushButton* cmdPlay;
    QPushButton* cmdPause;
    QPushButton* cmdStop;
    QPushButton* cmdPrev;
    QPushButton* cmdNext;
    QPushButton* cmdSet;
    QPushButton* cmdExit;
    QPushButton* chkPL;
    QLabel* imgVFD;
    QLabel* lblFile;
    QFrame* Shape1;
    QSlider* positionBar;
    QTimer* tmrStartup;
    // Refreshes the position bar; runs only while mp1 plays.
    QTimer* tmrPosition;
    // The docking's timer and slide (PlaylistDocking's own).
    QTimer* tmrTrackPLWin;
    QVariantAnimation* slidePL;

public Q_SLOTS:
    // Tells the user once per outage, without holding playback, that there is no sound to be
    // heard.
    void noAudioOutput();
    // The sound is back: the notice goes, and the next outage is told again.
    void audioOutputBack();
    // Starts the position bar's refresh when mp1 has begun playing; else shows where it rests.
    void watchPosition();

Q_SIGNALS:
    // The mouse on the display, x in pixels from its left edge: it took hold, moved with these
    // buttons held, let go.
    void displayPressed(double x);
    void displayDragged(double x, Qt::MouseButtons buttons);
    void displayReleased();
    // The user moved mp1 with the position bar.
    void positionBarSeeked();
    // The show is to start at this time of day.
    void startTimeChosen(QTime at);
    // The settings window is about to be shown: its owner builds it if it is not there yet.
    void setupWindowNeeded();
    // "Broadcast..." in the window menu.
    void broadcastWindowAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildWindowMenu();
    void refreshPosition();
    void seek();

    PlaylistDocking* m_docking;
    // lblFile as what it is.
    DisplayText* m_displayText = nullptr;
    QMenu* m_windowMenu = nullptr;
    QPointer<QWidget> m_sequenceModal;
    FileErrorBox m_fileError{this};
    bool m_noAudioTold = false;
    QPointer<QWidget> m_noAudioBox;
    bool m_positionShown = false;
    std::unique_ptr<IMessages> m_ownMessages;
    IMessages* m_messages;
};
