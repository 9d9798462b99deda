#pragma once

#include "player/IDisplay.h"
#include "player/PlayerState.h"
#include "player/SysMenuItem.h"
#include "settings/IPlayerWindow.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class IMediaPlayer;
class ISpeechCharacter;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class frmSetup;

// The player window: a fixed strip with the transport buttons, the display, the PL toggle,
// Set and the media player's position bar. It holds the player state, serves its window menu
// through SysMenuItem, creates the settings window on its first resize or paint and keeps
// that window docked below itself while it is shown in playlist-only mode.
//
// The transport buttons' commands are wired from outside; this class only owns the controls.
class frmMain : public QWidget, public PlayerState, public IDisplay, public IPlayerWindow
{
    Q_OBJECT

public:
    explicit frmMain(ISpeechCharacter& spk, IMediaPlayer& mp1, IMediaPlayer& mp2, IMediaPlayer& mp3,
                     QWidget* parent = nullptr);
    ~frmMain() override;

    void startup();
    void aboutbox() override;
    void ShowSetup();
    void ClickPlay();
    frmSetup* setupWindow() const;
    QMenu* windowMenu() const { return m_windowMenu; }
    // Sends a window-menu command through the installed window procedure.
    int windowCommand(int command);
    // Keeps the playlist window docked below the player while both are near each other.
    void trackPLWin();

    // IDisplay
    void setDisplayText(const QString& text) override;
    void setScrollPointer() override;
    void showFileError(const QString& path) override;
    bool held() const override;
    void sequenceStarted() override;

    // IPlayerWindow
    QWidget* playerWidget() override { return this; }
    QRect playerFrame() const override;
    int currentIndex() const override { return i; }
    void setCurrentIndex(int index) override { i = static_cast<std::int16_t>(index); }
    bool plToggle() const override;
    void setPlToggle(bool on) override;

    ISpeechCharacter& spk;
    IMediaPlayer& mp1;
    IMediaPlayer& mp2;
    IMediaPlayer& mp3;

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
    // Runs the docking check once, shortly after either window moved or was resized.
    QTimer* tmrTrackPLWin;
    // Refreshes the position bar; runs only while mp1 plays.
    QTimer* tmrPosition;

public Q_SLOTS:
    // Tells the user once per outage, without holding playback, that there is no sound to be
    // heard.
    void noAudioOutput();
    // The sound is back: the notice goes, and the next outage is told again.
    void audioOutputBack();
    // Starts the position bar's refresh when mp1 has begun playing.
    void watchPosition();

Q_SIGNALS:
    void setupWindowCreated(frmSetup* setup);
    // The user moved mp1 with the position bar.
    void positionBarSeeked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createSetupWindow();
    void buildWindowMenu();
    int defaultWindowProc(int command);
    void chkPLClick();
    void followWindows();
    void refreshPosition();
    void seek();

    std::unique_ptr<frmSetup> m_setup;
    std::optional<SysMenuItem> m_sysMenuItem;
    QMenu* m_windowMenu = nullptr;
    QPointer<QWidget> m_sequenceModal;
    bool m_noAudioTold = false;
    QPointer<QWidget> m_noAudioBox;
    bool m_positionShown = false;
};
