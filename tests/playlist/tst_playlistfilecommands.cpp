/*
 * Runs the commands that save and load a playlist against real files in a temporary folder, while
 * fakes stand in for the file dialogs, the messages and the playlist itself. A test sets the
 * dialog's answer, calls save() or load(), then looks at the bytes on disk, the list, the
 * remembered folder and the messages shown. Failure is tested as closely as success: a failed
 * command must leave the list, the folder and an existing file as they were. The last tests cover
 * how long lists of notes are cut and how a file's folder is worked out.
 */
#include "FileCommandFakes.h"

#include "platform/TextFile.h"
#include "playlist/FileCommandReport.h"
#include "playlist/PlaylistFileCommands.h"
#include "playlist/PlaylistRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Lets an entry be a column of its own in saveRefusesALineBreak_data.
Q_DECLARE_METATYPE(PlaylistEntry)

class TestPlaylistFileCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The three fakes outlive the commands object, which save() and load() build anew for each
    // call, so what they recorded can be examined afterwards.
    FakeFileDialogs m_dialogs;
    FakeMessages m_messages;
    FakePlaylistTarget m_target;
    // The list that init() puts in place; a test of failure compares with it to see that nothing
    // was touched.
    const QList<PlaylistEntry> m_before{{u"Old"_s, u"/old/Old.mp3"_s}};

    QString file(const QString& name) const { return m_dir->filePath(name); }
    // The remembered folder is expected with native separators and one at its end, the form
    // folderOf gives.
    QString folder() const { return QDir::toNativeSeparators(m_dir->path()) + QDir::separator(); }
    bool save()
    {
        // The fake target is passed twice because it plays two roles for the commands. The result
        // is true only if the command went through, so a cancelled dialog gives false as well.
        return PlaylistFileCommands(m_target, m_target, m_dialogs, m_messages).savePlaylist();
    }
    bool load()
    {
        return PlaylistFileCommands(m_target, m_target, m_dialogs, m_messages).loadPlaylist();
    }

    // A failed command shows one message naming the file and changes nothing.
    void verifyFailedUnchanged(const QString& fileName)
    {
        // The caller must have m_before in the target and exactly one message shown. A failed
        // check leaves this helper only, and the calling test carries on with its next line.
        QCOMPARE(m_messages.shown.size(), 1);
        QVERIFY2(m_messages.shown.first().text.contains(QDir::toNativeSeparators(fileName)),
                 qPrintable(m_messages.shown.first().text));
        QCOMPARE(m_target.list, m_before);
        QCOMPARE(m_target.folder, u"/pfad/"_s);
    }

private Q_SLOTS:
    void init()
    {
        // The new folder replaces the last test's one, whose destructor removes its files, so
        // tests cannot see each other's playlists.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_dialogs = {};
        m_messages = {};
        // Also sets the count of replace calls back to zero, which tests read as an absolute
        // number.
        m_target = {};
        m_target.list = m_before;
        m_target.folder = u"/pfad/"_s;
    }

    void dialogsAreSetUp()
    {
        // The dialogs have no answer after init(), so both commands end as cancelled; their
        // results are not needed, as the recorded requests are what counts.
        save();
        load();
        QCOMPARE(m_dialogs.saveRequests.size(), 1);
        QCOMPARE(m_dialogs.openRequests.size(), 1);
        const FileDialogRequest s = m_dialogs.saveRequests.first();
        QCOMPARE(s.title, u"Choose filename to save playlist..."_s);
        QCOMPARE(s.filterDescription, u"M3U Playlists (*.M3U)"_s);
        QCOMPARE(s.pattern, u"*.M3U"_s);
        QCOMPARE(s.defaultSuffix, u"m3u"_s);
        const FileDialogRequest o = m_dialogs.openRequests.first();
        QCOMPARE(o.title, u"Choose filename to load playlist..."_s);
        QCOMPARE(o.filterDescription, u"M3U Playlists (*.M3U *.M3U8)"_s);
        QCOMPARE(o.pattern, u"*.M3U *.M3U8"_s);
        QCOMPARE(o.defaultSuffix, s.defaultSuffix);
    }

    void cancelChangesNothing()
    {
        QVERIFY(!save());
        QVERIFY(!load());
        QCOMPARE(m_target.list, m_before);
        QCOMPARE(m_target.folder, u"/pfad/"_s);
        // An equal list is not proof enough, since replacing it by the same entries would look
        // alike; the count shows that no replacement was tried.
        QCOMPARE(m_target.replaceCalls, 0);
        QVERIFY(m_messages.shown.isEmpty());
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    void saveWritesTheFileAndSetsPfad()
    {
        m_target.list = {{u"A - B"_s, u"/m/A - B.mp3"_s}, {u"x, y"_s, u"rel.mp3"_s}};
        m_dialogs.answer = file(u"party.m3u"_s);
        QVERIFY(save());
        QCOMPARE(fileBytes(m_dialogs.answer), "#EXTM3U\r\n#EXTINF:-1,A - B\r\n/m/A - B.mp3\r\n"
                                              "#EXTINF:-1,x, y\r\nrel.mp3\r\n"_ba);
        QCOMPARE(m_target.folder, folder());
        QVERIFY(m_messages.shown.isEmpty());
    }

    void saveReplacesAnExistingFile()
    {
        m_dialogs.answer = file(u"old.m3u"_s);
        // The old content is far longer than the 9 bytes of the bare header, so a save that wrote
        // over it without cutting the file would leave a tail of "x".
        QVERIFY(writeBytes(m_dialogs.answer, QByteArray(5000, 'x')));
        m_target.list.clear();
        QVERIFY(save());
        QCOMPARE(fileBytes(m_dialogs.answer), "#EXTM3U\r\n"_ba);
    }

    void saveAndLoadGiveBackTheEntries()
    {
        // Entries that are easy to damage: blanks at the edges, commas, an entry empty in both
        // parts, and texts that look like keywords.
        const QList<PlaylistEntry> entries{{u"Grüße, = "_s, u"  /m/ß, x.mp3"_s},
                                           {QString(), QString()},
                                           {u"#EXTINF:-1,"_s, u"#hash.mp3"_s}};
        m_target.list = entries;
        m_dialogs.answer = file(u"round.m3u"_s);
        QVERIFY(save());
        m_target.list = m_before;
        // save() has set the folder already; clearing it proves that load() sets it by itself.
        m_target.folder.clear();
        QVERIFY(load());
        QCOMPARE(m_target.list, entries);
        QCOMPARE(m_target.folder, folder());
        QVERIFY(m_messages.shown.isEmpty());
    }

    void loadReplacesThePlaylist()
    {
        m_dialogs.answer = file(u"simple.m3u"_s);
        QVERIFY(writeBytes(m_dialogs.answer, "/m/One.mp3\n/m/Two.mp3\n"));
        QVERIFY(load());
        QCOMPARE(m_target.list,
                 (QList<PlaylistEntry>{{friendly(u"/m/One.mp3"_s), u"/m/One.mp3"_s},
                                       {friendly(u"/m/Two.mp3"_s), u"/m/Two.mp3"_s}}));
        QCOMPARE(m_target.replaceCalls, 1);
    }

    void loadOfAnEmptyFileEmptiesThePlaylist()
    {
        m_dialogs.answer = file(u"empty.m3u"_s);
        // An empty file is a valid playlist, so loading it succeeds and clears the list instead of
        // reporting a failure.
        QVERIFY(writeBytes(m_dialogs.answer, {}));
        QVERIFY(load());
        QVERIFY(m_target.list.isEmpty());
        QCOMPARE(m_target.folder, folder());
        QVERIFY(m_messages.shown.isEmpty());
    }

    void loadOfAMissingFileChangesNothing()
    {
        m_dialogs.answer = file(u"typed-but-missing.m3u"_s);
        QVERIFY(!load());
        verifyFailedUnchanged(m_dialogs.answer);
        QCOMPARE(m_messages.shown.first().title, u"Load Playlist"_s);
        QCOMPARE(m_target.replaceCalls, 0);
    }

    void loadOfAFolderChangesNothing()
    {
        m_dialogs.answer = file(u"folder.m3u"_s);
        // A folder may well have a playlist's name, and the dialog's answer alone does not tell it
        // from a file.
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder.m3u"_s));
        QVERIFY(!load());
        verifyFailedUnchanged(m_dialogs.answer);
    }

    void loadOfADeviceChangesNothing()
    {
#ifdef Q_OS_UNIX
        // This device delivers zero bytes without end and never a line break, so a load that
        // waited for the end of the file would not return.
        m_dialogs.answer = u"/dev/zero"_s;
        QVERIFY(!load());
        verifyFailedUnchanged(m_dialogs.answer);
#else
        QSKIP("no device files here");
#endif
    }

    void saveIntoAMissingFolderChangesNothing()
    {
        // A file where the folder should be: no permission setting stops root, this does.
        QVERIFY(writeBytes(file(u"notafolder"_s), "x"));
        m_dialogs.answer = file(u"notafolder/list.m3u"_s);
        QVERIFY(!save());
        verifyFailedUnchanged(m_dialogs.answer);
        QCOMPARE(m_messages.shown.first().title, u"Save Playlist"_s);
        // The plain file in the folder's place must not be removed or overwritten to make room.
        QCOMPARE(fileBytes(file(u"notafolder"_s)), "x"_ba);
    }

    void failedWriteLeavesTheOldFile()
    {
        m_dialogs.answer = file(u"keep.m3u"_s);
        const QByteArray old = "#EXTM3U\r\n#EXTINF:-1,Keep\r\n/m/Keep.mp3\r\n";
        QVERIFY(writeBytes(m_dialogs.answer, old));
        // An entry takes 22 bytes for its #EXTINF line and 18 for its path, so 2000 of them and
        // the header make 80,009 bytes, far beyond the 4096 set below.
        m_target.list = QList<PlaylistEntry>(2000, {u"Long name"_s, u"/m/long/path.mp3"_s});
        {
            // The inner block ends the life of diskFull before the checks, so it covers the save
            // alone.
            const FileSizeLimit diskFull(4096);
            QVERIFY(!save());
        }
        // The test put its own long list in place, while verifyFailedUnchanged compares with
        // m_before.
        m_target.list = m_before;
        verifyFailedUnchanged(m_dialogs.answer);
        QCOMPARE(fileBytes(m_dialogs.answer), old);
        // The folder holds the old playlist and nothing else, so a failed save leaves no partly
        // written file behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"keep.m3u"_s});
    }

    void saveRefusesALineBreak_data()
    {
        QTest::addColumn<PlaylistEntry>("bad");
        // Either character ends a line for the reader, so LF and CR are refused alike, in the path
        // and in the name.
        QTest::newRow("LF in the path") << PlaylistEntry{u"x"_s, u"/m/two\nlines.mp3"_s};
        QTest::newRow("CR in the path") << PlaylistEntry{u"x"_s, u"/m/two\rlines.mp3"_s};
        QTest::newRow("LF in the name") << PlaylistEntry{u"two\nlines"_s, u"/m/x.mp3"_s};
    }
    void saveRefusesALineBreak()
    {
        // Written, it would read back as more entries than it holds.
        QFETCH(PlaylistEntry, bad);
        m_dialogs.answer = file(u"keep.m3u"_s);
        const QByteArray old = "#EXTM3U\r\n";
        QVERIFY(writeBytes(m_dialogs.answer, old));
        // The bad entry comes second, and the message must call it "entry 2": entries are counted
        // from 1 for the user.
        m_target.list = {{u"a"_s, u"/m/a.mp3"_s}, bad};
        QVERIFY(!save());
        QCOMPARE(m_messages.shown.size(), 1);
        const QString text = m_messages.shown.first().text;
        QVERIFY2(text.contains(u"entry 2"_s) && text.contains(u"line break"_s) &&
                     text.contains(shownText(bad.path)),
                 qPrintable(text));
        // The refusal has to come before the existing file is touched, even though the first entry
        // could have been written.
        QCOMPARE(fileBytes(m_dialogs.answer), old);
        QCOMPARE(m_target.folder, u"/pfad/"_s);
    }

    void fullDiskIsNamed()
    {
#ifdef Q_OS_LINUX
        // /dev/full fails every write as a disk without room does.
        QFile full(u"/dev/full"_s);
        // Unbuffered, so that the error comes from the write itself and not from a later flush.
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(TextFile::writeAll(full, QByteArray(100000, 'x')), u"The disk is full."_s);
#else
        QSKIP("no /dev/full here");
#endif
    }

    void loadRefusesAFileWithAnEndlessLine()
    {
        m_dialogs.answer = file(u"zeros.m3u"_s);
        // 1 MiB without a line break is sixteen times the longest line the reader accepts; the
        // message must name that limit.
        QVERIFY(writeBytes(m_dialogs.answer, QByteArray(1024 * 1024, '\0')));
        QVERIFY(!load());
        verifyFailedUnchanged(m_dialogs.answer);
        QVERIFY2(m_messages.shown.first().text.contains(u"64 KiB"_s),
                 qPrintable(m_messages.shown.first().text));
    }

    void nestedListsAreLoadedAndSavedExpanded()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(u"sub"_s));
        // The inner list lies in sub/, so its b.mp3 means sub/b.mp3 seen from the outer list. It
        // also names self.m3u, which in turn names itself.
        QVERIFY(writeBytes(file(u"sub/inner.m3u8"_s), "#EXTINF:-1,In\r\nb.mp3\r\nself.m3u\r\n"));
        QVERIFY(writeBytes(file(u"sub/self.m3u"_s), "self.m3u\r\n"));
        m_dialogs.answer = file(u"outer.m3u"_s);
        QVERIFY(writeBytes(m_dialogs.answer, "a.mp3\r\nsub/inner.m3u8\r\n"));
        QVERIFY(load());
        // The inner list's entries take the place of its own line, with paths rewritten to fit the
        // outer folder. The list that names itself adds nothing.
        const QList<PlaylistEntry> expanded{{u"a"_s, u"a.mp3"_s}, {u"In"_s, u"sub/b.mp3"_s}};
        QCOMPARE(m_target.list, expanded);
        // The loop is told, once, and naming the list.
        QCOMPARE(m_messages.shown.size(), 1);
        QVERIFY2(m_messages.shown.first().text.contains(u"self.m3u"_s),
                 qPrintable(m_messages.shown.first().text));

        m_dialogs.answer = file(u"saved.m3u"_s);
        QVERIFY(save());
        // The saved file holds the expanded entries and no longer mentions the nested lists.
        QCOMPARE(fileBytes(m_dialogs.answer),
                 "#EXTM3U\r\n#EXTINF:-1,a\r\na.mp3\r\n#EXTINF:-1,In\r\nsub/b.mp3\r\n"_ba);
    }

    void saveThroughALinkWritesItsTarget()
    {
        const QString target = file(u"real.m3u"_s);
        const QString link = file(u"link.m3u"_s);
        QVERIFY(writeBytes(target, "old"));
        // The first argument is what the link points to, the second is the link that gets created.
        QVERIFY(QFile::link(target, link));
        m_dialogs.answer = link;
        QVERIFY(save());
        // Replacing the file under the chosen name would turn the link into a plain file and leave
        // real.m3u with its old content.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), "#EXTM3U\r\n#EXTINF:-1,Old\r\n/old/Old.mp3\r\n"_ba);
    }

    void saveThroughADanglingLinkCreatesItsTarget()
    {
        const QString target = file(u"later.m3u"_s);
        const QString link = file(u"dangling.m3u"_s);
        // The target does not exist yet, so the link leads to nothing until the save creates real
        // content behind it.
        QVERIFY(QFile::link(target, link));
        m_dialogs.answer = link;
        QVERIFY(save());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), "#EXTM3U\r\n#EXTINF:-1,Old\r\n/old/Old.mp3\r\n"_ba);
    }

    void overflowLoadsTheFirstEntriesAndSaysSo()
    {
        QByteArray bytes = "#EXTM3U\r\n";
        for (int k = 0; k < maxEntries + 3; ++k)
            bytes += "/m/" + QByteArray::number(k) + ".mp3\r\n";
        m_dialogs.answer = file(u"big.m3u"_s);
        QVERIFY(writeBytes(m_dialogs.answer, bytes));
        // Cutting the list counts as success: load() returns true and the message only informs.
        QVERIFY(load());
        QCOMPARE(m_target.list.size(), maxEntries);
        QCOMPARE(m_messages.shown.size(), 1);
        const QString text = m_messages.shown.first().text;
        QVERIFY2(text.contains(u"more than 32767"_s), qPrintable(text));
    }

    void loadShowsTwelveNotesAndCountsTheRest()
    {
        QVERIFY(writeBytes(file(u"inner.m3u"_s), "/m/inner.mp3\r\n"));
        QByteArray bytes;
        // The first of the 15 mentions is expanded and gives the one entry. The other 14 yield a
        // note each, of which 12 are shown and 2 are counted.
        for (int k = 0; k < 15; ++k)
            bytes += "inner.m3u\r\n";
        m_dialogs.answer = file(u"outer.m3u"_s);
        QVERIFY(writeBytes(m_dialogs.answer, bytes));
        QVERIFY(load());
        QCOMPARE(m_target.list.size(), 1);
        // The note names the nested list by its full native path, not by the short form written in
        // the playlist.
        const QString note = u"\"%1\" is named more than once: its entries were added the first "
                             "time only."_s.arg(QDir::toNativeSeparators(file(u"inner.m3u"_s)));
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown.first().title, u"Load Playlist"_s);
        QCOMPARE(m_messages.shown.first().text,
                 u"The playlist\n\n\"%1\"\n\nwas loaded, but:\n\n"_s.arg(
                     QDir::toNativeSeparators(m_dialogs.answer)) +
                     QStringList(12, note).join(u'\n') + u"\n... and 2 more."_s);
    }

    void listingShowsTwelveLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        // Numbered from 1, so the last line shown in a cut listing is "note 12".
        const auto notes = [](int n) {
            QStringList out;
            for (int k = 1; k <= n; ++k)
                out << u"note %1"_s.arg(k);
            return out;
        };
        const QString twelve = notes(12).join(u'\n');
        QTest::newRow("one") << notes(1) << u"note 1"_s;
        // Exactly twelve lines fit without a tail. The thirteenth brings "1 more", and 40 lines
        // leave 40 - 12 = 28.
        QTest::newRow("twelve") << notes(12) << twelve;
        QTest::newRow("thirteen") << notes(13) << twelve + u"\n... and 1 more."_s;
        QTest::newRow("forty") << notes(40) << twelve + u"\n... and 28 more."_s;
    }
    void listingShowsTwelveLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QCOMPARE(FileCommandReport::listing(lines), expected);
    }

    void folderOfAFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << u"/home/u/Lists/party.m3u"_s
                                << QDir::toNativeSeparators(u"/home/u/Lists/"_s);
        // The root is already a lone separator; it must come back as that, neither empty nor
        // doubled.
        QTest::newRow("root") << u"/party.m3u"_s << QDir::toNativeSeparators(u"/"_s);
    }
    void folderOfAFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QCOMPARE(PlaylistFileCommands::folderOf(fileName), expected);
    }
};

// Starts the tests without a GUI application, which works because fakes replace the dialogs and
// messages. The .moc include after it is needed because a class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestPlaylistFileCommands)
#include "tst_playlistfilecommands.moc"
