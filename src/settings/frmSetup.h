#pragma once

#include "playlist/IPlaylist.h"
#include "playlist/PlaylistEntry.h"
#include "settings/ISettingsValues.h"
#include "settings/ISetupFileTarget.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IFileDialogs;
class IMessages;
class IPlayerWindow;
class JingleList;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QUrl;

// The settings window. It holds the playlist (lstPL and the hidden playlist, always of equal
// length), the value fields and Pfad for the whole run, and doubles as the playlist window:
// FullSet lays it out as the full settings dialog or, while PLOnly is true, as a tool window
// as wide as the player that shows only the playlist and its buttons.
//
// The player window creates it once, hidden, and afterwards only hides and shows it. Geometry
// follows the player's conventions: pos()/move() and frameGeometry() are the outer frame.
// Sizes are set with resize(); nothing here fixes the size, so the docking's slide can grow the
// window step by step.
class frmSetup : public QDialog, public IPlaylist, public ISettingsValues, public ISetupFileTarget
{
    Q_OBJECT

public:
    explicit frmSetup(IPlayerWindow& player, QWidget* parent = nullptr);
    ~frmSetup() override;

    bool PLOnly = false;
    QString Pfad;

    // Lays the window out for the mode PLOnly names; calling it again changes nothing.
    void FullSet();
    // Remembers the window's place, shows the full settings modal over the player, and once it
    // is hidden again returns to the playlist window if the PL toggle is on; back at the place.
    void Set();
    // 3 in full settings mode (dialog border), 4 in playlist-only mode (tool window).
    int borderStyle() const;

    // Appends in order; beyond maxEntries nothing more is appended and one message says so.
    // Returns how many were appended. Every producer of entries goes through here.
    int appendEntries(const QList<PlaylistEntry>& entries);
    void Remove();
    void ClearList();
    // The "not announced" mark of entry k, shown before its display name.
    void setAnnounced(int k, bool on);

    // The address the web-site label opens.
    static QString webAddress();

    // IPlaylist
    int count() const override;
    QString path(int k) const override;
    QString name(int k) const override;
    bool announced(int k) const override;
    void select(int k) override;
    int selected() const override;

    // ISettingsValues; browseFolder() also serves the file commands.
    QString gainText() const override;
    QString fadeUpText() const override;
    QString phrase1() const override;
    QString phrase2() const override;
    QString browseFolder() const override;
    QString voice() const override;
    QList<Pronunciation> pronunciations() const override;
    QString crossText() const override;
    QString jingleText() const override;
    bool crossfade() const override;
    QStringList jinglePaths() const override;

    // ISetupFileTarget, for the playlist and setup file commands.
    QList<PlaylistEntry> entries() const override;
    void replaceEntries(const QList<PlaylistEntry>& entries) override;
    void setBrowseFolder(const QString& folder) override;
    QString valueText(ValueField field) const override;
    void setValueText(ValueField field, const QString& text) override;
    bool setVoice(const QString& language) override;
    bool crossfadeOn() const override;
    void setCrossfadeOn(bool on) override;
    QStringList jingleList() const override;
    void setJingleList(const QStringList& paths) override;

    // Stand-ins for the message boxes, the file dialogs and the desktop's URL handler; the
    // window uses real ones until these are set. The objects must outlive the window.
    void setMessages(IMessages& messages);
    void setFileDialogs(IFileDialogs& dialogs);
    void setUrlOpener(std::function<bool(const QUrl&)> opener);

    QGroupBox* fraPL = nullptr;
    QListWidget* lstPL = nullptr;
    QStringList playlist;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdCL = nullptr;
    QPushButton* cmdOpenPL = nullptr;
    QPushButton* cmdSavePL = nullptr;
    // The playlist's context menu with its "not announced" toggle for the selected entry.
    QMenu* mnuPL = nullptr;
    QAction* mnuNotAnnounced = nullptr;

    QGroupBox* fraTimes = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdCrossDef = nullptr;
    QLineEdit* txtCross = nullptr;
    QCheckBox* chkCross = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdStartNextDef = nullptr;
    QLineEdit* txtJingle = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* cmdDefFadeUpTime = nullptr;
    QLineEdit* txtFadeUp = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* cmdDefGain = nullptr;
    QLineEdit* txtGain = nullptr;

    QGroupBox* fraJingles = nullptr;
    QListWidget* lstJingles = nullptr;
    QPushButton* cmdAddJingle = nullptr;
    QPushButton* cmdDelJingle = nullptr;
    QPushButton* cmdCLJingle = nullptr;
    QListWidget* jingles = nullptr;

    QGroupBox* fraText = nullptr;
    QLineEdit* txt1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblVoice = nullptr;
    QComboBox* cboVoice = nullptr;
    QPushButton* cmdPronunciations = nullptr;
    QPushButton* cmdTestVoice = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSaveSet = nullptr;
    QPushButton* cmdLoadSet = nullptr;

    QLabel* lblLogo1 = nullptr;
    QLabel* lblLogo2 = nullptr;
    QLabel* lblCredit1 = nullptr;
    QLabel* lblCredit2 = nullptr;
    QLabel* lblWeb = nullptr;

Q_SIGNALS:
    void lstPLDoubleClicked();

public Q_SLOTS:
    // Esc and a close by the window manager: the same as cmdCancel.
    void reject() override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void buildControls();
    void closeTransition();
    void showModeless();
    void setBorderStyle(int style);
    void setOuterSize(int width, int height);
    void add();
    void addJingles();
    void showPlaylistMenu(const QPoint& at);
    void openWebSite();
    void resetLinkColours();
    void buildVoiceControls();
    void editPronunciations();

    IPlayerWindow& m_player;
    int m_borderStyle = 0;
    bool m_inSet = false;
    QSize m_layoutOuter;
    QSize m_layoutFrame;
    QSize m_layoutClient;
    std::unique_ptr<IMessages> m_ownMessages;
    std::unique_ptr<IFileDialogs> m_ownDialogs;
    IMessages* m_messages;
    IFileDialogs* m_dialogs;
    std::function<bool(const QUrl&)> m_openUrl;
    QList<Pronunciation> m_pronunciations;
    std::unique_ptr<JingleList> m_jingles;
};
