/*
 * Lays out a fixed dialog in which a folder tree, a drive box and a type box steer one file list.
 * The tree and the drive box both end in setFolder, which records the folder in m_folder and calls
 * refreshFiles; the type box sets m_pattern and calls the same method, so the list follows from
 * those two members. OK and a double-click run take, which turns the selected rows into playlist
 * entries, hands them to the append callback and closes the dialog. The volume check, the retry
 * question and the warning are held as functions, so a caller can replace them before they are
 * needed.
 */
#include "ui/frmBrowse.h"

#include "locations/LocalFile.h"
#include "platform/NamedFont.h"
#include "platform/Twips.h"
#include "playlist/AddedFiles.h"
#include "playlist/AudioTypes.h"
#include "playlist/PlaylistRules.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Whether path lies on the volume mounted at root.
bool onVolume(const QString& path, const QString& root)
{
    // A root such as "/" already ends in the separator; adding another would make "//" and match
    // no path. The second test accepts the root written without its slash, as "C:" for "C:/".
    if (root.endsWith(u'/'))
        return path.startsWith(root) || path == root.chopped(1);
    // The added slash keeps neighbours apart: "/mnt/usb2/a" starts with "/mnt/usb" but does not
    // lie on that volume.
    return path == root || path.startsWith(root + u'/');
}

} // namespace

// m_browseFolder is a reference that take writes through, so the caller's string must outlive the
// dialog.
frmBrowse::frmBrowse(QString& browseFolder, const QString& workingFolder, AppendEntries append,
                     QWidget* parent)
    : QDialog(parent), m_browseFolder(browseFolder), m_workingFolder(workingFolder),
      m_append(std::move(append)), m_pattern(u"*.mp3; *.wma; *.wav"_s),
      m_volumeReady(&frmBrowse::volumeReady), m_askRetry([this] { return askRetry(); }),
      m_warn([this](const QString& title, const QString& text) {
          QMessageBox::warning(this, title, text);
      })
{
    setWindowTitle(u"Add one or more files..."_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(8100), twips(4815));
    setFont(namedFont(u"MS Sans Serif"_s, 8.25));

    const auto label = [this](const QString& text, const QRect& place) {
        auto* l = new QLabel(text, this);
        l->setGeometry(place);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    Label1 = label(u"Folder structure:"_s, twipsRect(240, 120, 2895, 255));
    Label2 = label(u"Files:"_s, twipsRect(3480, 120, 2895, 255));
    Label3 = label(u"Drives:"_s, twipsRect(240, 4080, 2175, 255));
    Label4 = label(u"File types:"_s, twipsRect(2640, 4080, 1215, 255));

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    Dirlist = new QTreeView(this);
    Dirlist->setGeometry(twipsRect(240, 480, 3015, 3465));
    Dirlist->setModel(m_folders);
    Dirlist->setHeaderHidden(true);
    // Only the name column stays; the size, type and date columns would not fit the narrow tree.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        Dirlist->hideColumn(column);
    Dirlist->setSortingEnabled(true);
    Dirlist->sortByColumn(0, Qt::AscendingOrder);
    Dirlist->setSelectionMode(QAbstractItemView::SingleSelection);

    filelist = new QListWidget(this);
    filelist->setGeometry(twipsRect(3480, 465, 4455, 3450));
    filelist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    filelist->setFont(namedFont(u"Arial"_s, 8.25));
    filelist->setToolTip(
        u"You can select multiple files by dragging the mouse or using the <Ctrl> key."_s);

    drivelist = new QComboBox(this);
    drivelist->setGeometry(twipsRect(240, 4320, 2175, 315));

    cboTypes = new QComboBox(this);
    cboTypes->setGeometry(twipsRect(2640, 4320, 1215, 315));
    cboTypes->setEditable(false);
    for (const AudioType& type : audioTypes())
        cboTypes->addItem(type.label, type.patterns);
    cboTypes->setToolTip(u"Choose the file types to be displayed."_s);

    cmdCancel = new QPushButton(u"C&ancel"_s, this);
    cmdCancel->setGeometry(twipsRect(4080, 4200, 1695, 470));
    cmdOk = new QPushButton(u"&OK"_s, this);
    cmdOk->setGeometry(twipsRect(6000, 4200, 1935, 470));
    cmdOk->setDefault(true);

    setTabOrder(Dirlist, filelist);
    setTabOrder(filelist, drivelist);
    setTabOrder(drivelist, cboTypes);
    setTabOrder(cboTypes, cmdCancel);
    setTabOrder(cmdCancel, cmdOk);

    // Filling the drive box does not move the dialog to that drive: driveChosen hangs on
    // activated, which Qt emits for a choice by the user and not for setCurrentIndex.
    setVolumes(mountedVolumes());

    // The tree fills in the background; keep the current folder in sight as its rows arrive,
    // until the user opens or closes a folder of the tree.
    connect(m_folders, &QFileSystemModel::layoutChanged, this, [this] {
        if (m_followCurrent)
            Dirlist->scrollTo(Dirlist->currentIndex());
    });
    for (const auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(Dirlist, signal, this, [this] {
            // setFolder opens branches itself and sets m_expanding meanwhile, so only the user's
            // own opening and closing ends the following.
            if (!m_expanding)
                m_followCurrent = false;
        });
    connect(Dirlist->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { folderChosen(current); });
    // activated also comes when the user picks the entry already shown, so the same drive can be
    // tried again or returned to after browsing elsewhere.
    connect(drivelist, &QComboBox::activated, this, [this] { driveChosen(); });
    connect(cboTypes, &QComboBox::currentIndexChanged, this, [this] { typeChosen(); });
    connect(filelist, &QListWidget::itemDoubleClicked, this, [this] { take(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { take(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: the folder of the last OK (or a sensible start), then the first type.
    setFolder(openingFolder(m_browseFolder,
                            QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
                            QDir::homePath()));
    // The first addItem already made entry 0 current, so this call normally emits no change;
    // typeChosen is therefore called directly to put the first type's patterns in place of the
    // initial m_pattern.
    cboTypes->setCurrentIndex(0);
    typeChosen();
}

frmBrowse::~frmBrowse() = default;

QString frmBrowse::folder() const
{
    return m_folder;
}

// Makes path the current folder for the tree and the file list. A folder the model gives no index
// for leaves the tree where it is, but its files are still listed.
void frmBrowse::setFolder(const QString& path)
{
    // One spelling for each folder: "/music/../shows/" becomes "/shows". folderChosen compares
    // against this form, and it must be stored before the tree is touched below.
    m_folder = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
    const QModelIndex index = m_folders->index(QDir::fromNativeSeparators(m_folder));
    if (index.isValid() && Dirlist->currentIndex() != index) {
        // expand emits its signal during the call, so the flag has to cover the whole loop up
        // through the parents.
        m_expanding = true;
        for (QModelIndex open = index; open.isValid(); open = open.parent())
            Dirlist->expand(open);
        m_expanding = false;
        m_followCurrent = true;
        // This calls folderChosen at once through currentChanged. It finds the same path in
        // m_folder and returns, which keeps the two methods from calling each other again.
        Dirlist->setCurrentIndex(index);
        Dirlist->scrollTo(index);
    }
    // Runs even when the folder is unchanged, so setting the same folder again reads it afresh.
    refreshFiles();
}

void frmBrowse::folderChosen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString chosen = QDir::toNativeSeparators(m_folders->filePath(index));
    if (chosen != m_folder)
        setFolder(chosen);
}

void frmBrowse::driveChosen()
{
    // Retry asks the volume that the drive list shows, for as long as the user wants.
    for (;;) {
        // A refused retry leaves the folder and the file list as they were, since setFolder is
        // reached only after the check succeeds.
        const QString root = drivelist->currentData().toString();
        if (m_volumeReady(root)) {
            setFolder(root);
            return;
        }
        if (!m_askRetry())
            return;
    }
}

void frmBrowse::typeChosen()
{
    // The patterns are kept as one string that refreshFiles splits again: "*.mp3" and "*.wma"
    // become "*.mp3; *.wma".
    m_pattern = cboTypes->currentData().toStringList().join(u"; "_s);
    refreshFiles();
}

void frmBrowse::refreshFiles()
{
    QStringList patterns;
    // Splitting at the semicolon leaves a space before the second and later patterns; untrimmed, "
    // *.wma" would match only names that begin with a space.
    for (const QString& part : m_pattern.split(u';', Qt::SkipEmptyParts))
        patterns.append(part.trimmed());
    // Without QDir::CaseSensitive the name filters ignore letter case.
    const QStringList names = QDir(m_folder).entryList(patterns, QDir::Files | QDir::Hidden,
                                                       QDir::Name | QDir::IgnoreCase);
    // Clearing also drops the selection, so a change of folder or type starts with nothing
    // selected.
    filelist->clear();
    filelist->addItems(names);
    // QDir passes over names that are no text: each goes where QDir's order would put it,
    // shown with replacement characters, and keeps its bytes in the item.
    const auto before = [](const QString& a, const QString& b) {
        return a.toLower() < b.toLower();
    };
    for (const LocalFile& file : LocalFile(m_folder).byteNamedEntries()) {
        const QString shownName = file.fileName();
        if (!file.isFile() || !QDir::match(patterns, shownName))
            continue;
        // Goes past the rows that sort before or equal to the name. With "a.mp3" and "c.mp3"
        // listed, a name beginning with "B" stops at row 1, between them.
        int row = 0;
        while (row < filelist->count() && !before(shownName, filelist->item(row)->text()))
            ++row;
        auto* item = new QListWidgetItem(shownName);
        // The shown text cannot lead back to such a file, so take uses this path instead of
        // joining folder and text. Rows added by addItems have no such data.
        item->setData(Qt::UserRole, file.absoluteFilePath());
        filelist->insertItem(row, item);
    }
}

void frmBrowse::take()
{
    // Stored first and without condition, so OK with nothing selected still changes the browse
    // folder.
    m_browseFolder = m_folder;
    QList<PlaylistEntry> chosen;
    QStringList refused;
    // One at a time, so the entries keep the order of the list.
    for (int row = 0; row < filelist->count() && chosen.size() <= maxEntries; ++row) {
        const QListWidgetItem* item = filelist->item(row);
        if (!item->isSelected())
            continue;
        const QString kept = item->data(Qt::UserRole).toString();
        AddedFiles::Result added =
            AddedFiles::entries({kept.isEmpty() ? joinPath(m_folder, item->text()) : kept},
                                m_folder, AddedFiles::Order::AsGiven);
        chosen.append(std::move(added.entries));
        refused.append(std::move(added.refused));
    }
    if (!chosen.isEmpty() && m_append)
        m_append(chosen);
    // The accepted files are appended before the message appears, and the dialog closes after it:
    // refused files hold back neither the others nor the OK.
    if (!refused.isEmpty())
        m_warn(AddedFiles::refusalTitle(), AddedFiles::refusalText(refused));
    accept();
}

// Closing the box or pressing Esc counts as Cancel and gives false, which ends the loop in
// driveChosen.
bool frmBrowse::askRetry()
{
    return QMessageBox::critical(this, deviceErrorTitle(), deviceErrorText(),
                                 QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry;
}

void frmBrowse::setVolumes(const QList<Volume>& volumes)
{
    drivelist->clear();
    const QString& here = m_workingFolder;
    int start = 0;
    qsizetype longest = -1;
    for (int k = 0; k < volumes.size(); ++k) {
        drivelist->addItem(volumes[k].label, volumes[k].rootPath);
        // Several roots can contain the working folder, and the longest is the volume it really
        // lies on. For "/home/shows", "/" (1 character) gives way to "/home" (5). With no match
        // the first entry is chosen.
        if (onVolume(here, volumes[k].rootPath) && volumes[k].rootPath.size() > longest) {
            longest = volumes[k].rootPath.size();
            start = k;
        }
    }
    drivelist->setCurrentIndex(start);
}

// ready must hold a callable function, as driveChosen calls it without testing; the same goes for
// the two setters below.
void frmBrowse::setVolumeCheck(std::function<bool(const QString&)> ready)
{
    m_volumeReady = std::move(ready);
}

void frmBrowse::setDeviceErrorPrompt(std::function<bool()> askRetryPrompt)
{
    m_askRetry = std::move(askRetryPrompt);
}

void frmBrowse::setWarning(std::function<void(const QString&, const QString&)> warn)
{
    m_warn = std::move(warn);
}

QList<frmBrowse::Volume> frmBrowse::mountedVolumes()
{
    QList<QStorageInfo> infos = QStorageInfo::mountedVolumes();
    const QString root = QDir::rootPath();
    // The root sorts first and the others by path. When both or neither are the root the paths
    // decide, so equal elements compare false both ways, as the sort requires.
    std::stable_sort(infos.begin(), infos.end(), [&root](const auto& a, const auto& b) {
        const bool aRoot = a.rootPath() == root;
        const bool bRoot = b.rootPath() == root;
        if (aRoot != bRoot)
            return aRoot;
        return a.rootPath() < b.rootPath();
    });
    QList<Volume> volumes;
    for (const QStorageInfo& info : infos) {
        const QString name = info.name();
        const QString path = QDir::toNativeSeparators(info.rootPath());
        // A named volume reads like "/media/usb  [SHOWS]", an unnamed one shows its path alone.
        // The label uses native separators, while rootPath keeps Qt's form for comparing and
        // checking.
        volumes.append({info.rootPath(), name.isEmpty() ? path : path + u"  ["_s + name + u']'});
    }
    return volumes;
}

bool frmBrowse::volumeReady(const QString& rootPath)
{
    const QStorageInfo info(rootPath);
    const QDir dir(rootPath);
    return info.isValid() && info.isReady() && dir.exists() && dir.isReadable();
}

QString frmBrowse::joinPath(const QString& folderPath, const QString& name)
{
    if (folderPath.endsWith(QChar(folderSeparator)))
        return folderPath + name;
    return folderPath + QChar(folderSeparator) + name;
}

QString frmBrowse::openingFolder(const QString& browseFolder, const QString& music,
                                 const QString& home)
{
    // The remembered folder may have been deleted or unmounted since, so it must still be a
    // folder. Home is returned without a check, as the last resort.
    if (!browseFolder.isEmpty() && QFileInfo(browseFolder).isDir())
        return browseFolder;
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return music;
    return home;
}

QString frmBrowse::deviceErrorTitle()
{
    return u"Device error"_s;
}

QString frmBrowse::deviceErrorText()
{
    return u"The selected device is not available. (Error 68)\n\n"
           u"Please check if media is inserted correctly."_s;
}

void frmBrowse::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (const QScreen* where = screen()) {
        // The frame is centred, title bar included, on the part of the screen that panels leave
        // free. This happens at each show, so a moved dialog that is hidden and shown again
        // returns to the middle.
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}
