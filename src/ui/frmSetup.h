#pragma once

#include "settings/SettingsNumbers.h"
#include "settings/SettingsValues.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class EntryFolder;
class IFileDialogs;
class IMessages;
class IPlayerWindow;
class PlaylistModel;
class SetupLinks;
class ShowSettings;
class ShowState;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QUrl;

// The settings window: views on the playlist, the jingles and the settings values, and the
// buttons that change them. It doubles as the playlist window: FullSet lays it out as the full
// settings dialog or, while PLOnly is true, as a tool window as wide as the player that shows
// only the playlist and its buttons.
//
// The composition root creates it once, hidden; afterwards it is only hidden and shown.
// Geometry follows the player's conventions: pos()/move() and frameGeometry() are the outer
// frame. The full settings dialog has a fixed size, which the window manager is told; the
// playlist window's size stays free, so the docking's slide can grow it step by step.
class frmSetup : public QDialog
{
    Q_OBJECT

public:
    // The border styles of the two modes.
    enum BorderStyle
    {
        DialogBorder = 3, // full settings mode
        ToolBorder = 4    // playlist-only mode
    };

    // readPronunciations: false when the owner has read the pronunciation file already.
    frmSetup(IPlayerWindow& player, const ShowState& state, PlaylistModel& playlist,
             PlaylistModel& jingles, ShowSettings& settings, EntryFolder& folder,
             QWidget* parent = nullptr, bool readPronunciations = true);
    ~frmSetup() override;

    bool PLOnly = false;

    // Lays the window out for the mode PLOnly names; calling it again changes nothing.
    void FullSet();
    // Remembers the window's place, shows the full settings modal over the player, and once it
    // is hidden again returns to the playlist window if the PL toggle is on; back at the place.
    void Set();
    BorderStyle borderStyle() const { return m_borderStyle; }
    // The outer height, caption and borders included, at the layout's outer width. Kept when
    // the window manager reports another frame later.
    void setOuterHeight(int height);

    // The address the web-site label opens.
    static QString webAddress();

    // Stand-ins for the message boxes, the file dialogs and the desktop's URL handler; the
    // window uses real ones until these are set. The objects must outlive the window.
    void setMessages(IMessages& messages);
    void setFileDialogs(IFileDialogs& dialogs);
    void setUrlOpener(std::function<bool(const QUrl&)> opener);
    // Where the as-run log's day files are, for its window.
    void setAsRunFolder(const QString& folder) { m_asRunFolder = folder; }

    QGroupBox* fraPL = nullptr;
    QListView* lstPL = nullptr;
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
    // How long the fade-up takes with the fade-up time and the gain reduction in force.
    QLabel* lblFadeUpTakes = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* cmdDefGain = nullptr;
    QLineEdit* txtGain = nullptr;

    QCheckBox* chkLevel = nullptr;
    QPushButton* cmdLoudnessDef = nullptr;
    QLineEdit* txtLoudness = nullptr;
    QLabel* lblLoudnessUnit = nullptr;
    QLabel* lblVoiceLevel = nullptr;
    QPushButton* cmdVoiceLevelDef = nullptr;
    QLineEdit* txtVoiceLevel = nullptr;

    QGroupBox* fraJingles = nullptr;
    QListView* lstJingles = nullptr;
    QPushButton* cmdAddJingle = nullptr;
    QPushButton* cmdDelJingle = nullptr;
    QPushButton* cmdCLJingle = nullptr;

    QGroupBox* fraText = nullptr;
    QLineEdit* txt1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblVoice = nullptr;
    QComboBox* cboVoice = nullptr;
    QPushButton* cmdPronunciations = nullptr;
    QPushButton* cmdAnnouncement = nullptr;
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

    // Opens the as-run log's window.
    QPushButton* cmdAsRun = nullptr;

Q_SIGNALS:
    void lstPLDoubleClicked();

public Q_SLOTS:
    // Esc and a close by the window manager: the same as cmdCancel.
    void reject() override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A field that takes numbers, what it holds, and its name in messages.
    struct NumberField
    {
        QLineEdit* edit;
        QString SettingsValues::*value;
        SettingsNumbers::Range range;
        QString name;
    };

    void buildPlaylistControls();
    void buildValueControls();
    void buildLevelControls();
    void buildTextControls();
    void buildVoiceControls();
    void wireCommands();
    // The line edits and the value each of them holds.
    QList<std::pair<QLineEdit*, QString SettingsValues::*>> valueFields() const;
    QList<NumberField> numberFields() const;
    void bindValues();
    void bindNumbers();
    void refuse(const NumberField& field);
    void showValues();
    void closeTransition();
    void showModeless();
    void setBorderStyle(BorderStyle style);
    void setOuterSize(int width, int height);
    void browse(PlaylistModel& into);
    void showPlaylistMenu(const QPoint& at);
    void openWebSite();
    void editPronunciations();
    void editAnnouncement();
    void editAsRun();
    void loadPronunciations();

    IPlayerWindow& m_player;
    const ShowState& m_state;
    PlaylistModel& m_playlist;
    PlaylistModel& m_jingles;
    ShowSettings& m_settings;
    EntryFolder& m_folder;
    BorderStyle m_borderStyle = DialogBorder;
    bool m_inSet = false;
    QSize m_layoutOuter;
    QSize m_layoutFrame;
    QSize m_layoutClient;
    std::unique_ptr<IMessages> m_ownMessages;
    std::unique_ptr<IFileDialogs> m_ownDialogs;
    QString m_asRunFolder;
    IMessages* m_messages;
    IFileDialogs* m_dialogs;
    std::function<bool(const QUrl&)> m_openUrl;
    SetupLinks* m_links = nullptr;
};
