/*
 * Checks how dropped, browsed and command-line files become playlist entries. A folder tree built
 * once in a temporary directory feeds the tests of order and filtering, while tests that need real
 * audio, playlists or odd names make a directory of their own. Drag tests send synthetic Qt events
 * to a widget watched by a PlaylistDrop, whose callback records the entries and returns how many
 * it took. That count decides whether the drop is accepted. Warnings arrive later through the
 * event loop, so tests wait for them.
 */
#include "TestMedia.h"
#include "desktop/DroppedFiles.h"
#include "platform/MediaPlayer.h"
#include "platform/TagReader.h"
#include "ui/PlaylistDrop.h"
#include "ui/frmBrowse.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

class TestPlaylistDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void audioFileNames_data();
    void audioFileNames();
    void dropOrder_data();
    void dropOrder();
    void entriesHaveFriendlyNames();
    void walkStopsAtLimit();
    void linkBackIntoFolderIsWalkedOnce();

    void dragOfLocalFilesIsCopied();
    void dragWithoutLocalFilesIsLeftAlone();
    void dropRespectsWhatWasAppended_data();
    void dropRespectsWhatWasAppended();
    void dropWithoutAudioAsksNothing();

    void formats_data();
    void formats();
    void droppedPlaylistAppendsItsEntries();
    void lineBreakNamesAreRefused();
    void dropOntoAWindowWithControls();
    void commandLineItems();

private:
    QString path(const QString& relative) const { return m_tree.filePath(relative); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    // Turns results back into paths below the tree with forward slashes, so that expected lists
    // can be written as plain literals on any platform.
    QStringList relative(const QStringList& paths) const;
    static void touch(const QString& file);

    // Shared by the tests and removed with the test object. A test that adds files here must stay
    // out of music and other, whose exact contents are expected elsewhere.
    QTemporaryDir m_tree;
};

void TestPlaylistDrop::touch(const QString& file)
{
    // Makes the parent folders first, so callers can name files in any order without preparing the
    // tree.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A failure here marks the test as failed but returns from touch alone, so the caller still
    // carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QStringList TestPlaylistDrop::relative(const QStringList& paths) const
{
    QStringList result;
    const QDir root(m_tree.path());
    for (const QString& p : paths)
        result << root.relativeFilePath(QDir::fromNativeSeparators(p));
    return result;
}

void TestPlaylistDrop::initTestCase()
{
    // Natural order depends on the locale; the C locale has none.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_tree.isValid());
    for (const char* file :
         {"music/b.mp3", "music/A.MP3", "music/10 - Ten.wav", "music/2 - Two.wav",
          "music/notes.txt", "music/cover.jpg", "music/.hidden.mid", "music/Album/02 x.wma",
          "music/Album/01 y.mp3", "music/Album/readme.md", "music/Album/Disc 2/z.MID",
          "music/Album/Disc 10/w.mp3", "other/c.mp3", "other/Artist - Title.mp3"})
        touch(path(QString::fromLatin1(file)));
    // touch makes folders just as parents of files, so an empty one needs its own call.
    QVERIFY(QDir().mkpath(path(u"music/empty"_s)));
}

void TestPlaylistDrop::audioFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("audio");

    QTest::newRow("mp3") << u"a.mp3"_s << true;
    QTest::newRow("WMA capitals") << u"a.WMA"_s << true;
    QTest::newRow("wav mixed case") << u"a.WaV"_s << true;
    QTest::newRow("mid") << u"a.mid"_s << true;
    QTest::newRow("flac") << u"a.FLAC"_s << true;
    QTest::newRow("opus") << u"a.opus"_s << true;
    QTest::newRow("m4a") << u"a.m4a"_s << true;
    // A playlist does not count as audio by its name, though a drop does take one and appends what
    // it lists.
    QTest::newRow("m3u") << u"a.m3u"_s << false;
    // The last suffix decides: a.mp3.txt is a txt file.
    QTest::newRow("mp3 inside the name") << u"a.mp3.txt"_s << false;
    QTest::newRow("no dot") << u"mp3"_s << false;
}

void TestPlaylistDrop::audioFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, audio);

    QCOMPARE(isAudioFileName(name), audio);
}

void TestPlaylistDrop::dropOrder_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("files");

    // Numbers inside names compare by value, so Disc 2 comes before Disc 10 and "2 - Two" before
    // "10 - Ten". The hidden file is kept, while notes.txt, cover.jpg and readme.md fall out.
    QTest::newRow("folder: subfolders first, depth first, natural order, audio only")
        << QStringList{u"music"_s}
        << QStringList{u"music/Album/Disc 2/z.MID"_s,
                       u"music/Album/Disc 10/w.mp3"_s,
                       u"music/Album/01 y.mp3"_s,
                       u"music/Album/02 x.wma"_s,
                       u"music/.hidden.mid"_s,
                       u"music/2 - Two.wav"_s,
                       u"music/10 - Ten.wav"_s,
                       u"music/A.MP3"_s,
                       u"music/b.mp3"_s};
    QTest::newRow("files in name order, not in drop order, case ignored")
        << QStringList{u"music/b.mp3"_s, u"music/A.MP3"_s, u"music/2 - Two.wav"_s}
        << QStringList{u"music/2 - Two.wav"_s, u"music/A.MP3"_s, u"music/b.mp3"_s};
    // By name alone music/b.mp3 would come before other, so this row shows that the kind of item
    // is compared before the name.
    QTest::newRow("folders before files among the dropped")
        << QStringList{u"music/b.mp3"_s, u"other"_s}
        << QStringList{u"other/Artist - Title.mp3"_s, u"other/c.mp3"_s, u"music/b.mp3"_s};
    QTest::newRow("other files dropped directly are ignored")
        << QStringList{u"music/notes.txt"_s, u"music/cover.jpg"_s, u"music/A.MP3"_s}
        << QStringList{u"music/A.MP3"_s};
    // A folder without audio and a path that does not exist both give an empty list, not an error.
    QTest::newRow("empty folder") << QStringList{u"music/empty"_s} << QStringList{};
    QTest::newRow("missing file") << QStringList{u"music/gone.mp3"_s} << QStringList{};
}

void TestPlaylistDrop::dropOrder()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, files);

    QList<QUrl> urls;
    for (const QString& d : std::as_const(dropped))
        urls << url(d);
    QCOMPARE(relative(droppedAudioFiles(urls)), files);
}

void TestPlaylistDrop::entriesHaveFriendlyNames()
{
    // The two remote addresses end in .mp3 but are skipped, because a drop takes local files. The
    // entry name is the file name without its suffix, so c.mp3 becomes c.
    const QList<QUrl> urls{QUrl(u"https://example.org/x.mp3"_s), url(u"other"_s),
                           QUrl(u"sftp://host/music/y.mp3"_s)};
    const QList<PlaylistEntry> entries = droppedEntries(urls);
    const QList<PlaylistEntry> expected{
        {u"Artist - Title"_s, QDir::toNativeSeparators(path(u"other/Artist - Title.mp3"_s))},
        {u"c"_s, QDir::toNativeSeparators(path(u"other/c.mp3"_s))}};
    QCOMPARE(entries, expected);
}

void TestPlaylistDrop::walkStopsAtLimit()
{
    // With a limit of 3 the result is the first three files of the full order checked in
    // dropOrder, so the cut follows the same depth-first walk.
    QCOMPARE(relative(droppedAudioFiles({url(u"music"_s)}, 3)),
             (QStringList{u"music/Album/Disc 2/z.MID"_s, u"music/Album/Disc 10/w.mp3"_s,
                          u"music/Album/01 y.mp3"_s}));
}

void TestPlaylistDrop::linkBackIntoFolderIsWalkedOnce()
{
    touch(path(u"loop/a.mp3"_s));
    // loop/back points at loop itself. Following it again would list a.mp3 a second time as
    // loop/back/a.mp3, and deeper without end.
    QVERIFY(QFile::link(path(u"loop"_s), path(u"loop/back"_s)));
    QCOMPARE(relative(droppedAudioFiles({url(u"loop"_s)})), QStringList{u"loop/a.mp3"_s});
}

namespace {

// The caller owns the data. Drag events keep a bare pointer to it, so it has to outlive the events
// that are built on it.
std::unique_ptr<QMimeData> uriList(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Enters the list's viewport and drops there, as a drag from a file manager does; true when
// the drop was accepted.
bool dragAndDrop(QListWidget& list, const QMimeData& data)
{
    // The enter event has to come first: Qt passes a drop on to the widget that accepted the drag
    // before it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

void TestPlaylistDrop::dragOfLocalFilesIsCopied()
{
    QListWidget list;
    QList<PlaylistEntry> appended;
    // The callback stands in for the playlist: it returns the number of entries it took, here all
    // of them. The filter is declared after the list and the record, so it is destroyed before
    // both.
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& entries) {
        appended << entries;
        return int(entries.size());
    });

    const auto data = uriList({url(u"other"_s)});
    // A file manager that proposes to move: the files must stay where they are.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    // Makes the move the current action. The filter has to switch it back to a copy, since a
    // source that sees a move reported may delete its files.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // Entering just announces the drag; entries are handed over at the drop.
    QVERIFY(appended.isEmpty());

    QDropEvent drop(QPointF(5, 5), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    // The drop is a new event with its own action, so the choice made on entering does not carry
    // over and has to be made again.
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(appended.size(), 2);
    QCOMPARE(appended.value(0).name, u"Artist - Title"_s);
}

void TestPlaylistDrop::dragWithoutLocalFilesIsLeftAlone()
{
    QListWidget list;
    const PlaylistDrop filter(
        list, [](const QList<PlaylistEntry>& entries) { return int(entries.size()); });

    const auto data = uriList({QUrl(u"https://example.org/x.mp3"_s)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    // Leaving the enter event unaccepted tells the source at once that nothing can be dropped
    // here.
    QVERIFY(!enter.isAccepted());
}

void TestPlaylistDrop::dropRespectsWhatWasAppended_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("accepted");

    // The folder other holds two audio files. Taking 2 or 1 of them accepts the drop, and taking 0
    // refuses it, so one entry that fits is enough.
    QTest::newRow("all taken") << 2 << true;
    QTest::newRow("some taken before the playlist was full") << 1 << true;
    QTest::newRow("playlist full") << 0 << false;
}

void TestPlaylistDrop::dropRespectsWhatWasAppended()
{
    QFETCH(int, taken);
    QFETCH(bool, accepted);

    QListWidget list;
    int calls = 0;
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>&) {
        ++calls;
        return taken;
    });
    const auto data = uriList({url(u"other"_s)});
    QCOMPARE(dragAndDrop(list, *data), accepted);
    // Both files arrive in a single call, not one call for each.
    QCOMPARE(calls, 1);
}

void TestPlaylistDrop::dropWithoutAudioAsksNothing()
{
    QListWidget list;
    int calls = 0;
    PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& entries) {
        ++calls;
        return int(entries.size());
    });
    // Each warning adds two strings, title and text, so a size of 2 further down means exactly one
    // warning.
    QStringList warnings;
    filter.setWarning(
        [&](const QString& title, const QString& text) { warnings << title << text; });
    const auto data = uriList({url(u"music/notes.txt"_s), url(u"music/empty"_s)});
    QVERIFY(!dragAndDrop(list, *data));
    QCOMPARE(calls, 0);
    // Told once the drop is over, naming the file that is no audio.
    QVERIFY(warnings.isEmpty());
    // The warning is still pending when the drop returns. QTRY_COMPARE runs the event loop until
    // it comes in.
    QTRY_COMPARE(warnings.size(), 2);
    QCOMPARE(warnings[0], u"Add Files"_s);
    QVERIFY2(warnings[1].contains(u"notes.txt"_s), qPrintable(warnings[1]));
}

void TestPlaylistDrop::formats_data()
{
    QTest::addColumn<QString>("fileName");
    // Must match an entry of the type box, because setCurrentText changes nothing on a box that
    // cannot be edited when the text is not in it.
    QTest::addColumn<QString>("type"); // of the browser's type box
    QTest::addColumn<bool>("tagged");
    QTest::newRow("MP3") << u"t.mp3"_s << u"MP3"_s << true;
    QTest::newRow("WMA") << u"t.wma"_s << u"WMA"_s << true;
    QTest::newRow("WAV") << u"t.wav"_s << u"WAV"_s << true;
    // Untagged rows are still browsed, dropped and opened for playing, but the artist and title
    // checks are skipped for them.
    QTest::newRow("MID") << u"t.mid"_s << u"MID"_s << false;
    QTest::newRow("FLAC") << u"t.flac"_s << u"FLAC"_s << true;
    QTest::newRow("Ogg Vorbis") << u"t.ogg"_s << u"OGG/OPUS"_s << true;
    QTest::newRow("Opus") << u"t.opus"_s << u"OGG/OPUS"_s << true;
    QTest::newRow("M4A") << u"t.m4a"_s << u"M4A/AAC"_s << true;
    QTest::newRow("AAC") << u"t.aac"_s << u"M4A/AAC"_s << false;
}

// Every type of the list, made by the encoders, is added by the browser and by a drop, plays
// in GStreamer and, where the format carries tags, has them read.
void TestPlaylistDrop::formats()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QFETCH(bool, tagged);
    QTemporaryDir dir;
    const QString made = TestMedia::tone(dir.path(), fileName, 0.3, u"Art"_s, u"Tit"_s);
    QVERIFY2(!made.isEmpty(), "the encoder could not make the file");
    const QString path = QDir::toNativeSeparators(made);
    // The name is t, from the file name, although the tagged formats carry the title Tit.
    const QList<PlaylistEntry> expected{{u"t"_s, path}};

    QString browseFolder = dir.path();
    QList<PlaylistEntry> browsed;
    // Each file is picked twice, once under its own type and once under all audio files. That is
    // why the browsed list must equal the expected one doubled.
    for (const QString& shownType : {type, u"All audio files"_s}) {
        frmBrowse browser(browseFolder, QDir::rootPath(), [&](const QList<PlaylistEntry>& e) {
            browsed << e;
            return int(e.size());
        });
        browser.cboTypes->setCurrentText(shownType);
        // The folder holds nothing but the made file, so a count of 0 would mean that the chosen
        // type leaves out its suffix.
        QCOMPARE(browser.filelist->count(), 1);
        browser.filelist->item(0)->setSelected(true);
        browser.cmdOk->click();
    }
    QCOMPARE(browsed, expected + expected);

    QListWidget list;
    QList<PlaylistEntry> dropped;
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& e) {
        dropped << e;
        return int(e.size());
    });
    QVERIFY(dragAndDrop(list, *uriList({QUrl::fromLocalFile(made)})));
    QCOMPARE(dropped, expected);

    // fakesink throws the sound away and sync=false keeps it from waiting on the clock, so the
    // test needs no audio device.
    MediaPlayer player(u"fakesink sync=false"_s);
    QVERIFY2(player.setFileName(made), "GStreamer cannot play it");
    if (tagged) {
        const TagReader tags(made);
        QCOMPARE(tags.artist(), u"Art"_s);
        QCOMPARE(tags.title(), u"Tit"_s);
    }
}

void TestPlaylistDrop::droppedPlaylistAppendsItsEntries()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(u"sub"_s)));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Covers each kind of line: a title from EXTINF, which names the entry One, a nested playlist,
    // an absolute path and a stream address. The capital suffix must be recognised too. None of
    // the listed media files is created here, so entries are taken without looking for them on
    // disk.
    write(u"party.M3U8"_s, "#EXTM3U\r\n#EXTINF:-1,One\r\none.mp3\r\nsub/inner.m3u\r\n"
                           "/abs/two.flac\r\nhttp://radio/x\r\n");
    // The inner list is expanded in place, between one.mp3 and two.flac. Its entry is resolved
    // from its own folder, giving sub/deep.ogg and not deep.ogg.
    write(u"sub/inner.m3u"_s, "deep.ogg\r\n");
    QListWidget list;
    QList<PlaylistEntry> appended;
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& e) {
        appended << e;
        return int(e.size());
    });
    QVERIFY(dragAndDrop(list, *uriList({QUrl::fromLocalFile(dir.filePath(u"party.M3U8"_s))})));
    // Relative entries are taken from the list's folder, which is not the working folder.
    const QString at = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    QCOMPARE(appended, (QList<PlaylistEntry>{{u"One"_s, at + u"one.mp3"_s},
                                             {u"deep"_s, at + u"sub/deep.ogg"_s},
                                             {u"two"_s, u"/abs/two.flac"_s},
                                             {u"x"_s, u"http://radio/x"_s}}));
}

void TestPlaylistDrop::lineBreakNamesAreRefused()
{
    QTemporaryDir dir;
    for (const char* name : {"ok.mp3", "two\nlines.mp3", "cr\r.flac"})
        touch(dir.filePath(QString::fromLatin1(name)));
    QListWidget list;
    QList<PlaylistEntry> appended;
    PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& e) {
        appended << e;
        return int(e.size());
    });
    QStringList warnings;
    filter.setWarning([&](const QString&, const QString& text) { warnings << text; });
    // Dropped one by one and as their folder.
    const QList<QUrl> files{QUrl::fromLocalFile(dir.filePath(u"two\nlines.mp3"_s)),
                            QUrl::fromLocalFile(dir.filePath(u"ok.mp3"_s))};
    for (const QList<QUrl>& urls : {files, QList<QUrl>{QUrl::fromLocalFile(dir.path())}}) {
        // One filter serves both passes, so the records are emptied to keep the first drop out of
        // the second one's counts.
        appended.clear();
        warnings.clear();
        QVERIFY(dragAndDrop(list, *uriList(urls)));
        // The refused name does not spoil the drop: ok.mp3 is still appended and the drop
        // accepted.
        QCOMPARE(appended.size(), 1);
        QCOMPARE(appended[0].path, QDir::toNativeSeparators(dir.filePath(u"ok.mp3"_s)));
        // Waiting inside the loop also keeps this pass's warning from arriving during the next
        // one.
        QTRY_COMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(u"two\u21B5lines.mp3"_s), qPrintable(warnings[0]));
    }
    // After the loop the list holds the folder's warning. Both bad names stand in that one text,
    // as the size was 1, and the carriage return is shown by the same sign as the line feed.
    QVERIFY2(warnings[0].contains(u"cr\u21B5.flac"_s), qPrintable(warnings[0]));
}

void TestPlaylistDrop::dropOntoAWindowWithControls()
{
    // As on the player window: the drop lands on a control that takes none, and the window
    // under it takes it.
    QWidget window;
    auto* button = new QPushButton(u"Play"_s, &window);
    QList<PlaylistEntry> appended;
    const PlaylistDrop filter(window, [&](const QList<PlaylistEntry>& e) {
        appended << e;
        return int(e.size());
    });
    // The test rests on this: a button that took drops itself would not pass them on to the
    // window.
    QVERIFY(!button->acceptDrops());
    window.resize(200, 100);
    button->setGeometry(10, 10, 80, 30);
    window.show();
    // The native window behind windowHandle has to exist before events can be sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Through the window system's side, which finds the control under the pointer.
    const QPointF onButton = button->geometry().center();
    const auto data = uriList({url(u"other/c.mp3"_s)});
    QDragEnterEvent enter(onButton.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(onButton, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(appended.size(), 1);
    QCOMPARE(appended[0].name, u"c"_s);
}

void TestPlaylistDrop::commandLineItems()
{
    // What the command line hands over, in its order: paths, relative ones too, file:// and
    // stream addresses.
    const AddedFiles::Result r = AddedFiles::entries(
        {u"other/c.mp3"_s, QUrl::fromLocalFile(path(u"music/b.mp3"_s)).toString(),
         u"https://radio.example.org/live"_s, u"sftp://host/x.mp3"_s, u"music/gone.mp3"_s},
        m_tree.path(), AddedFiles::Order::AsGiven);
    // c stays ahead of b as given, where a drop would sort them by name. The relative path is
    // resolved against the tree's folder, and the https address is kept as a stream, though a drop
    // skips such addresses.
    QCOMPARE(r.entries,
             (QList<PlaylistEntry>{{u"c"_s, QDir::toNativeSeparators(path(u"other/c.mp3"_s))},
                                   {u"b"_s, QDir::toNativeSeparators(path(u"music/b.mp3"_s))},
                                   {u"live"_s, u"https://radio.example.org/live"_s}}));
    // Refused items are reported, not silently lost, and in the order given: first the sftp
    // address, whose scheme is not taken, then the file that does not exist.
    QCOMPARE(r.refused.size(), 2);
    QVERIFY2(r.refused[0].contains(u"sftp://host/x.mp3"_s), qPrintable(r.refused[0]));
    QVERIFY2(r.refused[1].contains(u"gone.mp3"_s), qPrintable(r.refused[1]));
}

QTEST_MAIN(TestPlaylistDrop)
#include "tst_playlistdrop.moc"
