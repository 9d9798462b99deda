/*
 * Drives the dialog that picks audio files for the playlist, against real folders of empty files
 * in a temporary directory. Fixture builds the folders, opens a frmBrowse on them and replaces its
 * volume list, readiness check and error prompt with ones that read Fixture's own fields. A test
 * sets those fields, works the dialog's widgets and reads back the current folder, the rows of the
 * file list and what the append callback received. The start folder is a string shared with the
 * dialog: OK writes the chosen folder into it and Cancel leaves it alone, so it has to outlive the
 * dialog.
 */
#include "platform/Twips.h"
#include "playlist/PlaylistRules.h"
#include "ui/frmBrowse.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Converts the four numbers one by one from twips to pixels, 15 twips to a pixel: tw(240, 120,
// 2895, 255) gives x 16, y 8, width 193 and height 17.
QRect tw(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

// Keeps the row order, so comparing the result checks the sorting as well as the filter.
QStringList shown(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

// Adds to the selection instead of replacing it, since setSelected on one item leaves the others
// as they are. A name that is not found exactly once fails the test, but QVERIFY returns from this
// helper only, so the caller's next lines still run.
void selectNamed(QListWidget* list, const QStringList& names)
{
    for (const QString& name : names) {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(found.size() == 1);
        found.first()->setSelected(true);
    }
}

// A folder tree of empty files:
//   root/  a.mp3  .hidden.mp3  B - Second.MP3  c - Third.mp3  song.wav  loud.WAV  tune.wma  x.mid
//          notes.txt  f.flac  v.ogg  o.OPUS  m.m4a  s.aac  list.m3u
//   root/sub/  inner.mp3
//   other/  far.mp3
struct Tree
{
    // Removes the folders from disk when the Tree is destroyed, so a dialog reading them has to be
    // gone by then.
    QTemporaryDir dir;
    QString root;
    QString sub;
    // Lies beside root and not below it, so that moving here means leaving the first volume
    // altogether.
    QString other;

    Tree()
    {
        root = dir.filePath(u"root"_s);
        sub = root + u"/sub"_s;
        other = dir.filePath(u"other"_s);
        // Makes root too, because mkpath creates missing parents. The files below could not be
        // opened for writing without it.
        QDir().mkpath(sub);
        QDir().mkpath(other);
        // Mixes upper and lower case endings on purpose. notes.txt and list.m3u are in no expected
        // list, so a filter that lets too much through is noticed.
        for (const char* name : {"a.mp3", ".hidden.mp3", "B - Second.MP3", "c - Third.mp3",
                                 "song.wav", "loud.WAV", "tune.wma", "x.mid", "notes.txt", "f.flac",
                                 "v.ogg", "o.OPUS", "m.m4a", "s.aac", "list.m3u"})
            touch(root + u'/' + QString::fromLatin1(name));
        touch(sub + u"/inner.mp3"_s);
        touch(other + u"/far.mp3"_s);
    }

    // Leaves an empty file, closed when the QFile goes out of scope. The dialog tests go by names
    // alone, so no content is needed.
    static void touch(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

// A browser on the tree with two stand-in volumes, recording what it appends.
struct Fixture
{
    // Declared before browser and therefore destroyed after it, so the folders exist for as long
    // as the dialog does.
    Tree tree;
    // Shared with the dialog, which writes to it when OK is pressed. It must be set before browser
    // is built, because the opening folder is taken from it.
    QString browseFolder;
    // One inner list for each call of the append callback, so a size of 1 shows that the files
    // came in a single batch.
    QList<QList<PlaylistEntry>> appended;
    // Root paths that the volume check reports as unavailable. While it is empty, both volumes are
    // ready.
    QSet<QString> notReady;
    int prompts = 0;
    QList<bool> answers; // what the "Device error" box answers, Retry = true; then Cancel
    // Declared last, so it is destroyed first, before the string, the sets and the lists that its
    // callbacks use.
    std::unique_ptr<frmBrowse> browser;

    // A null argument selects the tree's root, whose path is not known until the tree member has
    // been built. The callbacks hold a pointer to this object, so it must stay where it was
    // constructed.
    explicit Fixture(const QString& startFolder = {})
    {
        browseFolder = startFolder.isNull() ? tree.root : startFolder;
        browser = std::make_unique<frmBrowse>(browseFolder, QDir::rootPath(),
                                              [this](const QList<PlaylistEntry>& e) {
                                                  appended.append(e);
                                                  return static_cast<int>(e.size());
                                              });
        // Fixes the indexes that chooseDrive takes: 0 is root and 1 is other.
        browser->setVolumes({{tree.root, u"root"_s}, {tree.other, u"other"_s}});
        browser->setVolumeCheck([this](const QString& r) { return !notReady.contains(r); });
        browser->setDeviceErrorPrompt([this] {
            // Counts first, so the current answer is at prompts - 1. With two answers in the list,
            // the third prompt finds 3 <= 2 false and returns false, which is Cancel. That ends a
            // retry loop instead of reading past the list.
            ++prompts;
            return prompts <= answers.size() && answers[prompts - 1];
        });
    }

    // Acts like a user picking an entry. QComboBox emits activated only for a choice made by the
    // user, not for setCurrentIndex, so the signal is sent by hand after the index has been set.
    void chooseDrive(int index)
    {
        browser->drivelist->setCurrentIndex(index);
        Q_EMIT browser->drivelist->activated(index);
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is not
// a test itself: it fills the table for the slot of the same name without that ending, which then
// runs once per row.
class TestFrmBrowse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void controls_data();
    void controls();
    void tabOrder();
    void opensOnPfadWithMp3();
    void openingFolder_data();
    void openingFolder();
    void openingWithoutFolderUsesFallback();
    void typeFilterIgnoresCase_data();
    void typeFilterIgnoresCase();
    void joinPath_data();
    void joinPath();
    void okAppendsSelectedInNameOrder();
    void lineBreakNamesAreRefused();
    void okWithNothingSelectedOnlySetsPfad();
    void okDropsTrailingSeparator();
    void doubleClickAddsClickedFile();
    void hiddenFilesAreAddable();
    void userFolderChangeFollows();
    void driveChangeOpensVolumeRoot();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void deviceErrorRetryThenCancel();
    void deviceErrorRetryWithMediumInserted();
    void deviceErrorMessageBox();
    void driveListStartsOnWorkingVolume();
    void mountedVolumesRootFirst();
};

void TestFrmBrowse::window()
{
    Fixture f;
    frmBrowse& b = *f.browser;
    QCOMPARE(b.windowTitle(), u"Add one or more files..."_s);
    QCOMPARE(b.size(), QSize(twips(8100), twips(4815)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(b.minimumSize(), b.maximumSize());
    // The hint combines the minimize and the maximize bit, so this holds only if both are off.
    QVERIFY(!(b.windowFlags() & Qt::WindowMinMaxButtonsHint));
    // The default button is the one that Return presses, which okWithNothingSelectedOnlySetsPfad
    // depends on.
    QVERIFY(b.cmdOk->isDefault());
    QCOMPARE(b.filelist->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(b.filelist->font().family(), u"Arial"_s);
    QCOMPARE(b.filelist->font().pointSizeF(), 8.25);
    QVERIFY(!b.cboTypes->isEditable());
    QStringList types;
    for (int k = 0; k < b.cboTypes->count(); ++k)
        types.append(b.cboTypes->itemText(k));
    QCOMPARE(types, (QStringList{u"MP3"_s, u"WMA"_s, u"WAV"_s, u"MID"_s, u"FLAC"_s, u"OGG/OPUS"_s,
                                 u"M4A/AAC"_s, u"All audio files"_s}));

    b.show();
    // The window frame gets its size and place from the window system, so the centre can be
    // compared only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QCOMPARE(b.frameGeometry().center(), b.screen()->availableGeometry().center());
}

// Places are written in twips and converted by tw. A caption is given for labels and push buttons;
// in the other rows it is empty and not looked at.
void TestFrmBrowse::controls_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("tip");
    QTest::newRow("Label1") << u"Label1"_s << u"Folder structure:"_s << tw(240, 120, 2895, 255)
                            << QString();
    QTest::newRow("Dirlist") << u"Dirlist"_s << QString() << tw(240, 480, 3015, 3465) << QString();
    QTest::newRow("Label2") << u"Label2"_s << u"Files:"_s << tw(3480, 120, 2895, 255) << QString();
    QTest::newRow("filelist")
        << u"filelist"_s << QString() << tw(3480, 465, 4455, 3450)
        << u"You can select multiple files by dragging the mouse or using the <Ctrl> key."_s;
    QTest::newRow("Label3") << u"Label3"_s << u"Drives:"_s << tw(240, 4080, 2175, 255) << QString();
    QTest::newRow("drivelist") << u"drivelist"_s << QString() << tw(240, 4320, 2175, 315)
                               << QString();
    QTest::newRow("Label4") << u"Label4"_s << u"File types:"_s << tw(2640, 4080, 1215, 255)
                            << QString();
    QTest::newRow("cboTypes") << u"cboTypes"_s << QString() << tw(2640, 4320, 1215, 315)
                              << u"Choose the file types to be displayed."_s;
    QTest::newRow("cmdCancel") << u"cmdCancel"_s << u"C&ancel"_s << tw(4080, 4200, 1695, 470)
                               << QString();
    QTest::newRow("cmdOk") << u"cmdOk"_s << u"&OK"_s << tw(6000, 4200, 1935, 470) << QString();
}

void TestFrmBrowse::controls()
{
    QFETCH(QString, tag);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(QString, tip);
    Fixture f;
    frmBrowse& b = *f.browser;
    // Maps the row's tag to the widget of this run's dialog. It is built anew for each row because
    // the dialog is new each time.
    const QHash<QString, QWidget*> widgets{
        {u"Label1"_s, b.Label1},     {u"Dirlist"_s, b.Dirlist},   {u"Label2"_s, b.Label2},
        {u"filelist"_s, b.filelist}, {u"Label3"_s, b.Label3},     {u"drivelist"_s, b.drivelist},
        {u"Label4"_s, b.Label4},     {u"cboTypes"_s, b.cboTypes}, {u"cmdCancel"_s, b.cmdCancel},
        {u"cmdOk"_s, b.cmdOk}};
    QWidget* w = widgets.value(tag);
    // An unknown tag yields a null pointer, which has to stop the row before the geometry is read.
    QVERIFY(w);
    if (const auto* l = qobject_cast<QLabel*>(w))
        QCOMPARE(l->text(), caption);
    if (const auto* p = qobject_cast<QPushButton*>(w))
        QCOMPARE(p->text(), caption);
    QCOMPARE(w->geometry(), place);
    QCOMPARE(w->toolTip(), tip);
}

void TestFrmBrowse::tabOrder()
{
    Fixture f;
    frmBrowse& b = *f.browser;
    const QList<QWidget*> order{b.Dirlist,  b.filelist,  b.drivelist,
                                b.cboTypes, b.cmdCancel, b.cmdOk};
    // Stops one short of the end, so the last pair is cmdCancel and cmdOk at k = 4. Where the
    // focus goes after cmdOk is left open.
    for (int k = 0; k + 1 < order.size(); ++k) {
        QWidget* next = order[k]->nextInFocusChain();
        // The focus chain also holds widgets outside the list, labels among them. They are
        // skipped, so that the test compares the order of the six controls and not the chain's
        // inner details. The chain is a ring, so the walk comes back to a listed widget.
        while (next->focusPolicy() == Qt::NoFocus || !order.contains(next))
            next = next->nextInFocusChain();
        QCOMPARE(next, order[k + 1]);
    }
}

void TestFrmBrowse::opensOnPfadWithMp3()
{
    Fixture f;
    QCOMPARE(f.browser->folder(), f.tree.root);
    QCOMPARE(f.browser->cboTypes->currentText(), u"MP3"_s);
    // Sorted by name without regard to case; hidden files too.
    QCOMPARE(shown(f.browser->filelist),
             (QStringList{u".hidden.mp3"_s, u"a.mp3"_s, u"B - Second.MP3"_s, u"c - Third.mp3"_s}));
    const auto* model = qobject_cast<QFileSystemModel*>(f.browser->Dirlist->model());
    QVERIFY(model);
    // The folder tree must point at the same folder as folder(), or the user would see one folder
    // marked and the files of another.
    QCOMPARE(model->filePath(f.browser->Dirlist->currentIndex()), f.tree.root);
}

// Paths are relative to the temporary directory. The row with root/ expects the separator to come
// back unchanged: openingFolder only chooses, and the dialog strips the separator later, as
// okDropsTrailingSeparator shows.
void TestFrmBrowse::openingFolder_data()
{
    QTest::addColumn<QString>("browseFolder");
    QTest::addColumn<bool>("musicExists");
    QTest::addColumn<QString>("expected");
    QTest::newRow("browseFolder names a folder") << u"root"_s << true << u"root"_s;
    QTest::newRow("browseFolder with trailing separator") << u"root/"_s << true << u"root/"_s;
    QTest::newRow("empty, music folder") << QString() << true << u"music"_s;
    QTest::newRow("empty, no music folder") << QString() << false << u"home"_s;
    QTest::newRow("missing folder") << u"gone"_s << true << u"music"_s;
    QTest::newRow("a file, not a folder") << u"root/a.mp3"_s << false << u"home"_s;
}

void TestFrmBrowse::openingFolder()
{
    QFETCH(QString, browseFolder);
    QFETCH(bool, musicExists);
    QFETCH(QString, expected);
    Tree tree;
    const QString base = tree.dir.path() + u'/';
    const QString music = base + u"music"_s;
    if (musicExists)
        QVERIFY(QDir().mkpath(music));
    // This folder is never created, yet two rows expect it, so the last fallback is returned
    // without a check that it exists.
    const QString home = base + u"home"_s;
    // An empty name must stay empty. Joined to base it would name the temporary directory itself,
    // which exists and would be accepted as a valid folder.
    const QString given = browseFolder.isEmpty() ? QString() : base + browseFolder;
    QCOMPARE(frmBrowse::openingFolder(given, music, home), base + expected);
}

void TestFrmBrowse::openingWithoutFolderUsesFallback()
{
    Fixture f(u"/no/such/folder"_s);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Repeats the choice between music and home folder for the machine the test runs on, because
    // either may be the right answer there.
    const QString expected = QFileInfo(music).isDir() ? music : QDir::homePath();
    QCOMPARE(f.browser->folder(), QDir::cleanPath(expected));
    // Falling back on opening does not touch the caller's string; only OK writes to it.
    QCOMPARE(f.browseFolder, u"/no/such/folder"_s);
}

void TestFrmBrowse::typeFilterIgnoresCase_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("files");
    // Both loud.WAV and song.wav are expected, so the filter has to match endings in either case.
    QTest::newRow("WAV") << u"WAV"_s << QStringList{u"loud.WAV"_s, u"song.wav"_s};
    QTest::newRow("WMA") << u"WMA"_s << QStringList{u"tune.wma"_s};
    QTest::newRow("MID") << u"MID"_s << QStringList{u"x.mid"_s};
    QTest::newRow("FLAC") << u"FLAC"_s << QStringList{u"f.flac"_s};
    QTest::newRow("Ogg: Vorbis and Opus") << u"OGG/OPUS"_s << QStringList{u"o.OPUS"_s, u"v.ogg"_s};
    QTest::newRow("M4A and AAC") << u"M4A/AAC"_s << QStringList{u"m.m4a"_s, u"s.aac"_s};
    QTest::newRow("all audio files")
        << u"All audio files"_s
        << QStringList{u".hidden.mp3"_s, u"a.mp3"_s,    u"B - Second.MP3"_s, u"c - Third.mp3"_s,
                       u"f.flac"_s,      u"loud.WAV"_s, u"m.m4a"_s,          u"o.OPUS"_s,
                       u"s.aac"_s,       u"song.wav"_s, u"tune.wma"_s,       u"v.ogg"_s,
                       u"x.mid"_s};
}

// Two of the three files have a line feed or a carriage return in their names. They must be left
// out and reported, while the good one still goes through.
void TestFrmBrowse::lineBreakNamesAreRefused()
{
    Fixture f;
    const QString folder = f.tree.root + u"/nl"_s;
    QVERIFY(QDir().mkpath(folder));
    Tree::touch(folder + u"/two\nlines.mp3"_s);
    Tree::touch(folder + u"/cr\r.mp3"_s);
    Tree::touch(folder + u"/good.mp3"_s);
    QStringList warnings;
    // Takes the place of the message box, which would wait for a user. Each call adds two strings,
    // title and text, so a size of 2 below means one warning for both files together.
    f.browser->setWarning(
        [&](const QString& title, const QString& text) { warnings << title << text; });
    f.browser->setFolder(folder);
    for (int row = 0; row < f.browser->filelist->count(); ++row)
        f.browser->filelist->item(row)->setSelected(true);
    f.browser->cmdOk->click();
    QCOMPARE(f.appended.size(), 1);
    QCOMPARE(f.appended[0], (QList<PlaylistEntry>{{u"good"_s, folder + u"/good.mp3"_s}}));
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings[0], u"Add Files"_s);
    // The warning shows each break as the visible sign U+21B5, so two\nlines.mp3 appears on one
    // line with the sign between the two words.
    QVERIFY2(warnings[1].contains(u"two\u21B5lines.mp3"_s) &&
                 warnings[1].contains(u"cr\u21B5.mp3"_s) && warnings[1].contains(u"line break"_s),
             qPrintable(warnings[1]));
    // The dialog is accepted although some of the files were refused.
    QCOMPARE(f.browser->result(), int(QDialog::Accepted));
}

void TestFrmBrowse::typeFilterIgnoresCase()
{
    QFETCH(QString, type);
    QFETCH(QStringList, files);
    Fixture f;
    // On a combo box that is not editable, setCurrentText selects the entry with this text and
    // does nothing if there is none. A renamed type would therefore leave the MP3 list in place
    // and fail the comparison.
    f.browser->cboTypes->setCurrentText(type);
    QCOMPARE(shown(f.browser->filelist), files);
}

void TestFrmBrowse::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // Taken from the program's own separator constant, so the expected paths are built the same
    // way on every platform.
    const QString sep{QChar(folderSeparator)};
    // The root folder already ends in the separator, so adding another one blindly would give two
    // in a row.
    QTest::newRow("root") << sep << sep + u"a.mp3"_s;
    QTest::newRow("subfolder") << sep + u"music"_s << sep + u"music"_s + sep + u"a.mp3"_s;
    QTest::newRow("subfolder with separator")
        << sep + u"music"_s + sep << sep + u"music"_s + sep + u"a.mp3"_s;
}

void TestFrmBrowse::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(frmBrowse::joinPath(folder, u"a.mp3"_s), path);
}

void TestFrmBrowse::okAppendsSelectedInNameOrder()
{
    Fixture f;
    // Clicked in another order than shown.
    selectNamed(f.browser->filelist, {u"c - Third.mp3"_s, u"a.mp3"_s, u"B - Second.MP3"_s});
    f.browser->cmdOk->click();
    QCOMPARE(f.browser->result(), int(QDialog::Accepted));
    QCOMPARE(f.browseFolder, f.tree.root);
    QCOMPARE(f.appended.size(), 1);
    const QString r = f.tree.root;
    // The title is the file name without its last ending, so B - Second.MP3 becomes B - Second,
    // while the path keeps the name as it is on disk.
    QCOMPARE(f.appended[0], (QList<PlaylistEntry>{{u"a"_s, r + u"/a.mp3"_s},
                                                  {u"B - Second"_s, r + u"/B - Second.MP3"_s},
                                                  {u"c - Third"_s, r + u"/c - Third.mp3"_s}}));
}

void TestFrmBrowse::okWithNothingSelectedOnlySetsPfad()
{
    Fixture f;
    f.browser->setFolder(f.tree.sub);
    f.browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.browser.get()));
    // Return is sent to the dialog and not to the button, so it reaches cmdOk only by way of the
    // default button.
    QTest::keyClick(f.browser.get(), Qt::Key_Return);
    QCOMPARE(f.browser->result(), int(QDialog::Accepted));
    QCOMPARE(f.browseFolder, f.tree.sub);
    // With no selection the callback is not called at all, not even with an empty list.
    QVERIFY(f.appended.isEmpty());
}

// Works without Fixture because the start folder lies inside the tree, and its path has to be
// known before the dialog is built.
void TestFrmBrowse::okDropsTrailingSeparator()
{
    Tree tree;
    QString browseFolder = tree.sub + u'/';
    frmBrowse b(browseFolder, QDir::rootPath(),
                [](const QList<PlaylistEntry>& e) { return static_cast<int>(e.size()); });
    QCOMPARE(b.folder(), tree.sub);
    b.cmdOk->click();
    QCOMPARE(browseFolder, tree.sub);
}

void TestFrmBrowse::doubleClickAddsClickedFile()
{
    Fixture f;
    frmBrowse& b = *f.browser;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // Selects another file first. The click that follows has to replace this selection, or a.mp3
    // would be appended along with the clicked file.
    selectNamed(b.filelist, {u"a.mp3"_s});
    QListWidgetItem* item = b.filelist->findItems(u"c - Third.mp3"_s, Qt::MatchExactly).first();
    // visualItemRect is in the coordinates of the viewport, so the mouse events go to the viewport
    // and not to the list itself.
    const QPoint at = b.filelist->visualItemRect(item).center();
    QTest::mouseClick(b.filelist->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(b.filelist->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(b.filelist->viewport(), Qt::LeftButton, {}, at);
    // The whole series of clicks must lead to one append, not to one for each event.
    QCOMPARE(f.appended.size(), 1);
    QCOMPARE(f.appended[0],
             (QList<PlaylistEntry>{{u"c - Third"_s, f.tree.root + u"/c - Third.mp3"_s}}));
    QVERIFY(!b.isVisible());
}

void TestFrmBrowse::hiddenFilesAreAddable()
{
    Fixture f;
    selectNamed(f.browser->filelist, {u".hidden.mp3"_s});
    f.browser->cmdOk->click();
    QCOMPARE(f.appended.size(), 1);
    // Only the last ending is cut off: .hidden.mp3 becomes .hidden, and the leading dot stays.
    QCOMPARE(f.appended[0],
             (QList<PlaylistEntry>{{u".hidden"_s, f.tree.root + u"/.hidden.mp3"_s}}));
}

void TestFrmBrowse::userFolderChangeFollows()
{
    Fixture f;
    auto* model = qobject_cast<QFileSystemModel*>(f.browser->Dirlist->model());
    QVERIFY(model);
    // Moves the current row of the folder tree, as a click or an arrow key would. setFolder is not
    // called, so the file list has to follow the tree by itself.
    f.browser->Dirlist->setCurrentIndex(model->index(f.tree.sub));
    QCOMPARE(f.browser->folder(), f.tree.sub);
    QCOMPARE(shown(f.browser->filelist), QStringList{u"inner.mp3"_s});
    selectNamed(f.browser->filelist, {u"inner.mp3"_s});
    f.browser->cmdOk->click();
    QCOMPARE(f.browseFolder, f.tree.sub);
    QCOMPARE(f.appended[0][0].path, f.tree.sub + u"/inner.mp3"_s);
}

void TestFrmBrowse::driveChangeOpensVolumeRoot()
{
    Fixture f;
    f.chooseDrive(1);
    QCOMPARE(f.prompts, 0);
    QCOMPARE(f.browser->folder(), f.tree.other);
    QCOMPARE(shown(f.browser->filelist), QStringList{u"far.mp3"_s});
}

void TestFrmBrowse::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
}

void TestFrmBrowse::cancelChangesNothing()
{
    QFETCH(bool, byKey);
    Fixture f;
    const QString before = f.browseFolder;
    // Changes drive, folder, type and selection before cancelling, so that anything written early
    // would show in the checks below.
    f.chooseDrive(1);
    f.browser->setFolder(f.tree.sub);
    f.browser->cboTypes->setCurrentText(u"WAV"_s);
    f.browser->filelist->selectAll();
    f.browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.browser.get()));
    if (byKey)
        QTest::keyClick(f.browser.get(), Qt::Key_Escape);
    else
        f.browser->cmdCancel->click();
    QCOMPARE(f.browser->result(), int(QDialog::Rejected));
    QCOMPARE(f.browseFolder, before);
    QVERIFY(f.appended.isEmpty());

    // The next opening starts afresh on Pfad with MP3.
    Fixture again(before);
    // This second fixture has a tree of its own but opens on the folder of f, which still exists
    // because f is in scope.
    QCOMPARE(again.browser->folder(), before);
    QCOMPARE(again.browser->cboTypes->currentText(), u"MP3"_s);
}

void TestFrmBrowse::deviceErrorRetryThenCancel()
{
    Fixture f;
    f.notReady.insert(f.tree.other);
    // Two retries, after which the prompt runs out of answers and returns Cancel, which makes
    // three prompts.
    f.answers = {true, true};
    f.browser->cboTypes->setCurrentText(u"WAV"_s);
    f.chooseDrive(1);
    // Retry twice, then Cancel: the box came back each time.
    QCOMPARE(f.prompts, 3);
    // After Cancel the drive list stays on the chosen entry, while the folder, the file type and
    // the file list remain as they were.
    QCOMPARE(f.browser->drivelist->currentIndex(), 1);
    QCOMPARE(f.browser->folder(), f.tree.root);
    QCOMPARE(shown(f.browser->filelist), (QStringList{u"loud.WAV"_s, u"song.wav"_s}));
}

void TestFrmBrowse::deviceErrorRetryWithMediumInserted()
{
    Fixture f;
    f.notReady.insert(f.tree.other);
    // Replaces the prompt set by Fixture. Emptying notReady before returning true makes the next
    // volume check succeed, so the retry goes through after a single prompt.
    f.browser->setDeviceErrorPrompt([&f] {
        ++f.prompts;
        f.notReady.clear();
        return true;
    });
    f.chooseDrive(1);
    QCOMPARE(f.prompts, 1);
    QCOMPARE(f.browser->folder(), f.tree.other);
}

void TestFrmBrowse::deviceErrorMessageBox()
{
    QCOMPARE(frmBrowse::deviceErrorText(), u"The selected device is not available. (Error 68)\n\n"
                                           u"Please check if media is inserted correctly."_s);
    Tree tree;
    QString browseFolder = tree.root;
    // Built without Fixture, whose constructor would replace the real message box by a counter.
    frmBrowse b(browseFolder, QDir::rootPath(), [](const QList<PlaylistEntry>&) { return 0; });
    b.setVolumes({{tree.root, u"root"_s}, {tree.other, u"other"_s}});
    b.setVolumeCheck([&tree](const QString& r) { return r != tree.other; });

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int boxes = 0;
    // Declared before it is assigned because the lambda has to name itself in order to schedule
    // its next run.
    std::function<void()> answer;
    answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        if (boxes == 1) {
            // Scheduled before the click, because Retry leads straight to a second box whose event
            // loop blocks. The timer must already be waiting to answer that one.
            QTimer::singleShot(0, &b, answer);
            box->button(QMessageBox::Retry)->click();
        } else {
            box->button(QMessageBox::Cancel)->click();
        }
    };
    // Must be queued before the drive is chosen: the box runs its own event loop inside that call,
    // and the timer fires there.
    QTimer::singleShot(0, &b, answer);
    b.drivelist->setCurrentIndex(1);
    Q_EMIT b.drivelist->activated(1);
    QCOMPARE(boxes, 2);
    QCOMPARE(title, u"Device error"_s);
    QCOMPARE(text, frmBrowse::deviceErrorText());
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::Retry | QMessageBox::Cancel);
    QCOMPARE(b.folder(), tree.root);
}

void TestFrmBrowse::driveListStartsOnWorkingVolume()
{
    Tree tree;
    // The start folder and the working folder lie on different volumes. The working folder
    // tree.sub is below both / and tree.root, so index 2 is right only if the longer root path
    // wins over the shorter one at index 0.
    QString browseFolder = tree.other;
    frmBrowse b(browseFolder, tree.sub, [](const QList<PlaylistEntry>&) { return 0; });
    b.setVolumes({{u"/"_s, u"/"_s}, {tree.other, u"other"_s}, {tree.root, u"root"_s}});
    // The volume relative entries lead into, not the one Pfad lies on.
    QCOMPARE(b.drivelist->currentIndex(), 2);
    QCOMPARE(b.folder(), tree.other);
}

void TestFrmBrowse::mountedVolumesRootFirst()
{
    // Reads the real volumes of the machine, so the test is limited to what holds on any of them:
    // there is at least one, and the root comes first.
    const QList<frmBrowse::Volume> volumes = frmBrowse::mountedVolumes();
    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.first().rootPath, QDir::rootPath());
    QVERIFY(frmBrowse::volumeReady(QDir::rootPath()));
    QVERIFY(!frmBrowse::volumeReady(u"/no/such/volume"_s));
}

// Creates the QApplication that widgets need and then runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(TestFrmBrowse)
#include "tst_frmbrowse.moc"
