/*
 * Checks what becomes of files dropped on a playlist widget, in two layers. The lower one turns
 * dropped URLs into a sorted list of audio files and then into named entries, run against a tree
 * of empty files that initTestCase makes once. The upper one sends drag and drop events straight
 * to the viewport of a QListWidget with a PlaylistDrop attached, whose callback receives the
 * entries and returns how many it took. That number decides whether the drop counts as accepted.
 */
#include "desktop/DroppedFiles.h"
#include "desktop/PlaylistDrop.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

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

private:
    QString path(const QString& relative) const { return m_tree.filePath(relative); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    // The reverse of path(): makes results comparable with the short names in the tables.
    QStringList relative(const QStringList& paths) const;
    static void touch(const QString& file);

    // Filled once and then shared; a test that adds files needs a folder of its own, as loop is,
    // or the expected lists for music and other no longer hold.
    QTemporaryDir m_tree;
};

void TestPlaylistDrop::touch(const QString& file)
{
    // Opening a file for writing creates the file but not its folders. The file stays empty, as
    // the walk is judged by names and places alone.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QStringList TestPlaylistDrop::relative(const QStringList& paths) const
{
    QStringList result;
    const QDir root(m_tree.path());
    // Results carry the platform's separators, which are turned back to slashes before the tree's
    // root is taken off.
    for (const QString& p : paths)
        result << root.relativeFilePath(QDir::fromNativeSeparators(p));
    return result;
}

void TestPlaylistDrop::initTestCase()
{
    // Natural order depends on the locale; the C locale has none.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_tree.isValid());
    // The numbers 2 and 10, on files and on folders, tell natural order from plain text order,
    // which would put 10 first. The rest covers capitals, a hidden file and names that are not
    // audio.
    for (const char* file :
         {"music/b.mp3", "music/A.MP3", "music/10 - Ten.wav", "music/2 - Two.wav",
          "music/notes.txt", "music/cover.jpg", "music/.hidden.mid", "music/Album/02 x.wma",
          "music/Album/01 y.mp3", "music/Album/readme.md", "music/Album/Disc 2/z.MID",
          "music/Album/Disc 10/w.mp3", "other/c.mp3", "other/Artist - Title.mp3"})
        touch(path(QString::fromLatin1(file)));
    // No file stands in this folder, so touch() would not have made it.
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
    // A playlist file is no audio file to the drop.
    QTest::newRow("m3u") << u"a.m3u"_s << false;
    // Only the last suffix counts.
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

    // Each folder gives its subfolders before its own files: music enters Album, Album enters Disc
    // 2 and Disc 10, then come Album's 01 and 02, and the files of music last. The hidden file is
    // included, and the empty folder adds nothing.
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
    // By name alone b.mp3 would come before other; being a folder puts other first.
    QTest::newRow("folders before files among the dropped")
        << QStringList{u"music/b.mp3"_s, u"other"_s}
        << QStringList{u"other/Artist - Title.mp3"_s, u"other/c.mp3"_s, u"music/b.mp3"_s};
    QTest::newRow("other files dropped directly are ignored")
        << QStringList{u"music/notes.txt"_s, u"music/cover.jpg"_s, u"music/A.MP3"_s}
        << QStringList{u"music/A.MP3"_s};
    QTest::newRow("empty folder") << QStringList{u"music/empty"_s} << QStringList{};
    // A path that does not exist is passed over without an error, with the same result as an empty
    // folder.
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
    // The remote addresses stand on both sides of the folder, so skipping one must not end the
    // loop over the rest. Their .mp3 names do not help them.
    const QList<QUrl> urls{QUrl(u"https://example.org/x.mp3"_s), url(u"other"_s),
                           QUrl(u"sftp://host/music/y.mp3"_s)};
    const QList<PlaylistEntry> entries = droppedEntries(urls);
    // The name is the file name without its suffix; "Artist - Title" is kept as one piece.
    const QList<PlaylistEntry> expected{
        {u"Artist - Title"_s, QDir::toNativeSeparators(path(u"other/Artist - Title.mp3"_s))},
        {u"c"_s, QDir::toNativeSeparators(path(u"other/c.mp3"_s))}};
    QCOMPARE(entries, expected);
}

void TestPlaylistDrop::walkStopsAtLimit()
{
    // The limit counts files, not folders entered, and keeps the first three of the full order in
    // dropOrder_data. The inner parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(relative(droppedAudioFiles({url(u"music"_s)}, 3)),
             (QStringList{u"music/Album/Disc 2/z.MID"_s, u"music/Album/Disc 10/w.mp3"_s,
                          u"music/Album/01 y.mp3"_s}));
}

void TestPlaylistDrop::linkBackIntoFolderIsWalkedOnce()
{
    touch(path(u"loop/a.mp3"_s));
    // The link inside loop points to loop itself. Followed blindly, it would yield back/a.mp3,
    // back/back/a.mp3 and so on.
    QVERIFY(QFile::link(path(u"loop"_s), path(u"loop/back"_s)));
    QCOMPARE(relative(droppedAudioFiles({url(u"loop"_s)})), QStringList{u"loop/a.mp3"_s});
}

namespace {

// The events below hold only a pointer to this data, so the caller must keep it alive until they
// are delivered.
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
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the event is handled and does not take ownership, so the event can
    // live on the stack and be asked for its outcome at once.
    QCoreApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

void TestPlaylistDrop::dragOfLocalFilesIsCopied()
{
    QListWidget list;
    QList<PlaylistEntry> appended;
    // Takes everything it is offered. The list is declared before the filter, so it outlives it.
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& entries) {
        appended << entries;
        return int(entries.size());
    });

    const auto data = uriList({url(u"other"_s)});
    // A file manager that proposes to move: the files must stay where they are.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    // Makes moving the current proposal, so the copy action checked below can only come from the
    // handler. An accepted move would let the source delete its files.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // Entering only announces the drag; nothing may be appended before the drop.
    QVERIFY(appended.isEmpty());

    QDropEvent drop(QPointF(5, 5), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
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
    // The address names an .mp3, yet the drag is refused on entering, before any drop.
    QVERIFY(!enter.isAccepted());
}

void TestPlaylistDrop::dropRespectsWhatWasAppended_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("all taken") << 2 << true;
    // The folder holds two audio files; taking one of them is still a success, and only zero turns
    // the drop down.
    QTest::newRow("some taken before the playlist was full") << 1 << true;
    QTest::newRow("playlist full") << 0 << false;
}

void TestPlaylistDrop::dropRespectsWhatWasAppended()
{
    QFETCH(int, taken);
    QFETCH(bool, accepted);

    QListWidget list;
    int calls = 0;
    // Ignores the entries and reports the row's number, which plays a playlist with that much
    // room.
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>&) {
        ++calls;
        return taken;
    });
    const auto data = uriList({url(u"other"_s)});
    QCOMPARE(dragAndDrop(list, *data), accepted);
    // Both files arrive in one call, not one call for each.
    QCOMPARE(calls, 1);
}

void TestPlaylistDrop::dropWithoutAudioAsksNothing()
{
    QListWidget list;
    int calls = 0;
    const PlaylistDrop filter(list, [&](const QList<PlaylistEntry>& entries) {
        ++calls;
        return int(entries.size());
    });
    // Both URLs are local, so the drag looks usable; only the walk finds that no audio is in them.
    const auto data = uriList({url(u"music/notes.txt"_s), url(u"music/empty"_s)});
    QVERIFY(!dragAndDrop(list, *data));
    QCOMPARE(calls, 0);
}

// A QListWidget needs a full QApplication, which this macro sets up.
QTEST_MAIN(TestPlaylistDrop)
#include "tst_playlistdrop.moc"
