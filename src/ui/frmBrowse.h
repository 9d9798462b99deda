#pragma once

#include "playlist/PlaylistEntry.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QModelIndex;
class QPushButton;
class QTreeView;

// The Add dialog: the user picks a volume, a folder and a file type (AudioTypes), selects files
// and adds them to the playlist by the rules of AddedFiles, which may refuse some with a message.
// It is created for one Add and discarded afterwards. OK (or a double-click on a file) makes the
// folder the browse folder and appends the selected files in the order shown; Cancel, Esc and the
// close box change nothing.
//
// The file list is read synchronously with QDir, so what it shows is settled when a rule
// that changed it returns; only the folder tree loads in the background.
class frmBrowse : public QDialog
{
    Q_OBJECT

public:
    using AppendEntries = std::function<int(const QList<PlaylistEntry>&)>;

    struct Volume
    {
        QString rootPath;
        QString label;
    };

    // browseFolder (Pfad) is read on opening and written by OK. The drive list starts on the
    // volume of workingFolder, where relative entries lead. append takes the entries.
    frmBrowse(QString& browseFolder, const QString& workingFolder, AppendEntries append,
              QWidget* parent = nullptr);
    ~frmBrowse() override;

    // The folder list's current folder: no trailing separator except for the root.
    QString folder() const;
    // Sets the folder list, which then gives the file list its folder.
    void setFolder(const QString& path);

    // Stand-ins for the machine's volumes, the readiness check and the "Device error" box
    // (true means Retry). The defaults ask QStorageInfo and show the real message.
    void setVolumes(const QList<Volume>& volumes);
    void setVolumeCheck(std::function<bool(const QString& rootPath)> ready);
    void setDeviceErrorPrompt(std::function<bool()> askRetry);
    // Stand-in for the message that tells which selected files were refused (AddedFiles).
    void setWarning(std::function<void(const QString& title, const QString& text)> warn);

    // Mounted volumes, "/" first.
    static QList<Volume> mountedVolumes();
    // Mounted, ready and listable.
    static bool volumeReady(const QString& rootPath);
    // The folder, one separator, the name; a folder that ends in a separator gets none.
    static QString joinPath(const QString& folder, const QString& name);
    // browseFolder when it names a folder, else the music folder when it exists, else home.
    static QString openingFolder(const QString& browseFolder, const QString& music,
                                 const QString& home);
    static QString deviceErrorTitle();
    static QString deviceErrorText();

    QLabel* Label1 = nullptr;
    QTreeView* Dirlist = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* filelist = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* drivelist = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboTypes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void folderChosen(const QModelIndex& index);
    void driveChosen();
    void typeChosen();
    void refreshFiles();
    void take();
    bool askRetry();

    QString& m_browseFolder;
    QString m_workingFolder;
    AppendEntries m_append;
    QFileSystemModel* m_folders = nullptr;
    QString m_folder;
    bool m_followCurrent = false;
    bool m_expanding = false;
    QString m_pattern;
    std::function<bool(const QString&)> m_volumeReady;
    std::function<bool()> m_askRetry;
    std::function<void(const QString&, const QString&)> m_warn;
};
