/*
 * Runs PlaylistLoader::load on real list files in a temporary folder and checks what comes back:
 * the entries in order, the flags ok and full, and the notes or error text. The helpers at the top
 * build file contents that are awkward to write by hand, and the data slots pair such files with
 * the entries they must give. The folder's path is known only at run time, so table rows carry a
 * placeholder that the test slots replace in the list text and in the expected paths alike. Lists
 * have to be closed before the loader opens them, or their last bytes may still sit in a buffer.
 */
#include "PlaylistEntryText.h"
#include "playlist/PlaylistLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

using Entries = QList<PlaylistEntry>;
using Files = QList<QPair<QString, QByteArray>>;

namespace {

// Writes the byte order mark, then splits each 16-bit unit in two. "ß" (U+00DF) becomes DF 00 in
// little endian and 00 DF in big endian. Characters outside the basic plane come out right too,
// since the loop walks their two surrogates in order.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? "\xFE\xFF"_ba : "\xFF\xFE"_ba;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// A chain of lists l0.m3u ... l<n>.m3u, each naming the next, then its own track.
Files chain(int n)
{
    Files files;
    for (int k = 0; k <= n; ++k) {
        // The deepest list gets no list line, which ends the chain. chain(1) gives l0.m3u with
        // "l1.m3u" and "0.mp3", and l1.m3u with "1.mp3" alone.
        QByteArray text = k < n ? "l" + QByteArray::number(k + 1) + ".m3u\r\n" : QByteArray();
        files.append({u"l%1.m3u"_s.arg(k), text + QByteArray::number(k) + ".mp3\r\n"});
    }
    return files;
}

} // namespace

// Every row: the files made in a fresh folder ("@" in a text stands for that folder), the list
// that is loaded, and what comes of it.
class TestPlaylistLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("list");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Entries>("expected");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("note"); // what the one note says, empty for none

        // Held as qsizetype because Qt Test wants a row's value to have exactly its column's type;
        // the rows with a small limit cast for the same reason.
        const qsizetype all = maxEntries;
        // Nested entries take the place of the line that named their list, so they land between a
        // and z. Only relative ones get "sub/" in front, and "../up.wav" is joined as it stands,
        // not shortened to "up.wav".
        QTest::newRow("nested list, entries from its own folder")
            << Files{{u"main.m3u"_s, "a.mp3\r\nsub/inner.m3u\r\nz.mp3\r\n"},
                     {u"sub/inner.m3u"_s, "#EXTM3U\r\n#EXTINF:-1,Inner\r\nb.mp3\r\n/abs/c.mp3\r\n"
                                          "http://h/s.mp3\r\n../up.wav\r\n"}}
            << u"main.m3u"_s << all << true
            << Entries{{u"a"_s, u"a.mp3"_s},          {u"Inner"_s, u"sub/b.mp3"_s},
                       {u"c"_s, u"/abs/c.mp3"_s},     {u"s"_s, u"http://h/s.mp3"_s},
                       {u"up"_s, u"sub/../up.wav"_s}, {u"z"_s, u"z.mp3"_s}}
            << false << QString();
        QTest::newRow("two levels")
            << Files{{u"main.m3u"_s, "one/l1.m3u\r\n"},
                     {u"one/l1.m3u"_s, "two/l2.m3u\r\nx.mp3\r\n"},
                     {u"one/two/l2.m3u"_s, "y.mp3\r\n"}}
            << u"main.m3u"_s << all << true
            << Entries{{u"y"_s, u"one/two/y.mp3"_s}, {u"x"_s, u"one/x.mp3"_s}} << false
            << QString();
        // The mark EF BB BF must not end up in the name or path of the first entry; the C3 BC
        // after it is "ü" in UTF-8.
        QTest::newRow(".M3U8 in capitals, UTF-8 mark")
            << Files{{u"main.m3u"_s, "B.M3U8\r\n"}, {u"B.M3U8"_s, "\xEF\xBB\xBF\xC3\xBC.ogg\n"}}
            << u"main.m3u"_s << all << true << Entries{{u"ü"_s, u"ü.ogg"_s}} << false << QString();
        // b.m3u leads back to main.m3u, which is still being read. That line is dropped with a
        // note, and reading goes on with y.mp3.
        QTest::newRow("loop through another list ends")
            << Files{{u"main.m3u"_s, "x.mp3\r\nb.m3u\r\n"}, {u"b.m3u"_s, "main.m3u\r\ny.mp3\r\n"}}
            << u"main.m3u"_s << all << true << Entries{{u"x"_s, u"x.mp3"_s}, {u"y"_s, u"y.mp3"_s}}
            << false << u"loop"_s;
        QTest::newRow("list naming itself ends")
            << Files{{u"self.m3u"_s, "self.m3u\r\na.mp3\r\n"}} << u"self.m3u"_s << all << true
            << Entries{{u"a"_s, u"a.mp3"_s}} << false << u"loop"_s;
        QTest::newRow("list named twice is read once")
            << Files{{u"main.m3u"_s, "b.m3u\r\nb.m3u\r\n"}, {u"b.m3u"_s, "y.mp3\r\n"}}
            << u"main.m3u"_s << all << true << Entries{{u"y"_s, u"y.mp3"_s}} << false
            << u"more than once"_s;
        // Counts down because each list names the next one before its own track: the deepest
        // track, 8.mp3, comes first and 0.mp3 last.
        Entries eight;
        for (int k = 8; k >= 0; --k)
            eight.append({QString::number(k), u"%1.mp3"_s.arg(k)});
        QTest::newRow("eight levels deep")
            << chain(8) << u"l0.m3u"_s << all << true << eight << false << QString();
        // The same entries as for eight levels: l9.m3u is the ninth list below l0.m3u, so 9.mp3 is
        // missing while l8.m3u still gives its own track.
        Entries nine = eight;
        QTest::newRow("nine levels deep: the ninth is left out")
            << chain(9) << u"l0.m3u"_s << all << true << nine << false << u"deep"_s;
        QTest::newRow("UTF-16 LE list inside")
            << Files{{u"main.m3u"_s, "u.m3u\r\n"},
                     {u"u.m3u"_s, utf16(u"#EXTM3U\r\n#EXTINF:-1,Grüße €\r\nß.mp3\r\n"_s, false)}}
            << u"main.m3u"_s << all << true << Entries{{u"Grüße €"_s, u"ß.mp3"_s}} << false
            << QString();
        // The text has no line break at its end, so this also checks that an unfinished last line
        // counts as an entry.
        QTest::newRow("UTF-16 BE list")
            << Files{{u"be.m3u"_s, utf16(u"日本.flac\n/m/x.opus"_s, true)}} << u"be.m3u"_s << all
            << true << Entries{{u"日本"_s, u"日本.flac"_s}, {u"x"_s, u"/m/x.opus"_s}} << false
            << QString();
        // 70000 bytes without a line break exceed 64 KiB (65536 bytes). Inside another list this
        // costs only the bad list and leaves a note; the outer entries stay.
        QTest::newRow("nested list with a too long line is left out")
            << Files{{u"main.m3u"_s, "a.mp3\r\nbad.m3u\r\nb.mp3\r\n"},
                     {u"bad.m3u"_s, QByteArray(70000, '\0')}}
            << u"main.m3u"_s << all << true << Entries{{u"a"_s, u"a.mp3"_s}, {u"b"_s, u"b.mp3"_s}}
            << false << u"64 KiB"_s;
        // The same excess in the list that is loaded itself makes the whole load fail, although a
        // good line comes first.
        QTest::newRow("list with a too long line is refused")
            << Files{{u"bad.m3u"_s, "a.mp3\r\n"_ba + QByteArray(70000, 'x')}} << u"bad.m3u"_s << all
            << false << Entries{} << false << QString();
        // The backslash has to work as a separator when the list is looked up on disk, yet the
        // entry keeps it as written in the folder part.
        QTest::newRow("Windows separators")
            << Files{{u"main.m3u"_s, "Sub\\inner.m3u\r\n"}, {u"Sub/inner.m3u"_s, "song.mp3\r\n"}}
            << u"main.m3u"_s << all << true << Entries{{u"song"_s, u"Sub\\song.mp3"_s}} << false
            << QString();
        // The URL is decoded to find the list, so its relative entry gets the plain folder "deep
        // er". A file URL inside that list is kept as written.
        QTest::newRow("file URL of a list")
            << Files{{u"main.m3u"_s, "file://@/deep%20er/n.m3u\r\n"},
                     {u"deep er/n.m3u"_s, "t.mp3\r\nfile:///m/u.mp3\r\n"}}
            << u"main.m3u"_s << all << true
            << Entries{{u"t"_s, u"@/deep er/t.mp3"_s}, {u"u"_s, u"file:///m/u.mp3"_s}} << false
            << QString();
        // With no file to read, the line is treated like a track, and no note is expected.
        QTest::newRow("missing list stays an entry")
            << Files{{u"main.m3u"_s, "gone.m3u\r\n"}} << u"main.m3u"_s << all << true
            << Entries{{u"gone"_s, u"gone.m3u"_s}} << false << QString();
        // The limit of 3 is used up by a, b and c. Both d, in the nested list, and z, after it,
        // fall away, and full reports that.
        QTest::newRow("limit counts nested entries")
            << Files{{u"main.m3u"_s, "a.mp3\r\nn.m3u\r\nz.mp3\r\n"},
                     {u"n.m3u"_s, "b\r\nc\r\nd\r\n"}}
            << u"main.m3u"_s << qsizetype(3) << true
            << Entries{{u"a"_s, u"a.mp3"_s}, {u"b"_s, u"b"_s}, {u"c"_s, u"c"_s}} << true
            << QString();
        // Reaching the limit is not enough for full: an entry must have been left over.
        QTest::newRow("exactly the limit is not full")
            << Files{{u"main.m3u"_s, "a\r\nb\r\n"}} << u"main.m3u"_s << qsizetype(2) << true
            << Entries{{u"a"_s, u"a"_s}, {u"b"_s, u"b"_s}} << false << QString();
    }
    void load()
    {
        QFETCH(Files, files);
        QFETCH(QString, list);
        QFETCH(qsizetype, limit);
        QFETCH(bool, ok);
        QFETCH(Entries, expected);
        QFETCH(bool, full);
        QFETCH(QString, note);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString at = dir.path();
        for (const auto& [name, bytes] : std::as_const(files)) {
            const QString path = dir.filePath(name);
            // Opening a file for writing does not create its folders, so names such as
            // "one/two/l2.m3u" need them made first.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            // Declared inside the loop so that its destructor closes the file, and with that
            // flushes it, before the loader runs.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes).replace('@', at.toUtf8()));
        }
        for (PlaylistEntry& e : expected)
            e.path.replace(u'@', at);

        const PlaylistLoader::Result result = PlaylistLoader::load(dir.filePath(list), {}, limit);
        QCOMPARE(result.ok, ok);
        // A refused list has to explain itself with an error text. The remaining columns of such a
        // row are not compared.
        if (!ok) {
            QVERIFY(!result.error.isEmpty());
            return;
        }
        QCOMPARE(result.entries, expected);
        QCOMPARE(result.full, full);
        if (note.isEmpty()) {
            QCOMPARE(result.notes, QStringList());
        } else {
            // The count comes first: a failed QCOMPARE leaves the slot, so first() is not reached
            // on an empty list.
            QCOMPARE(result.notes.size(), 1);
            QVERIFY2(result.notes.first().contains(note), qPrintable(result.notes.first()));
        }
    }

    // The prefix is put directly in front of a relative path, hence its own trailing slash. Paths
    // that start with a slash, a drive or a server, and URLs, stay untouched.
    void prefixGoesBeforeRelativeEntries()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"l.m3u"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a.mp3\r\n/abs/b.mp3\r\nC:\\w\\c.mp3\r\n\\\\server\\d.mp3\r\nhttps://h/e\r\n");
        file.close();
        const PlaylistLoader::Result result = PlaylistLoader::load(file.fileName(), u"/lists/"_s);
        QCOMPARE(result.entries, (Entries{{u"a"_s, u"/lists/a.mp3"_s},
                                          {u"b"_s, u"/abs/b.mp3"_s},
                                          {u"c"_s, u"C:\\w\\c.mp3"_s},
                                          {u"d"_s, u"\\\\server\\d.mp3"_s},
                                          {u"e"_s, u"https://h/e"_s}}));
    }

    // Every list holds one track of its own, so 50 entries are what a single reading of all 50
    // lists gives. A list turned away on one path, say for its depth, must therefore still be read
    // by another. The number of notes is left open.
    void loopOfManyListsEndsQuickly()
    {
        // Every list names every list: read once each, so this ends at once.
        QTemporaryDir dir;
        QByteArray all;
        for (int k = 0; k < 50; ++k)
            all += "n" + QByteArray::number(k) + ".m3u\r\n";
        for (int k = 0; k < 50; ++k) {
            QFile file(dir.filePath(u"n%1.m3u"_s.arg(k)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(all + QByteArray::number(k) + ".mp3\r\n");
        }
        const PlaylistLoader::Result result = PlaylistLoader::load(dir.filePath(u"n0.m3u"_s));
        QVERIFY(result.ok);
        QCOMPARE(result.entries.size(), 50);
        QVERIFY(!result.notes.isEmpty());
    }

    // A path line that is no UTF-8 is read as Windows-1252, as ever; where only its bytes name
    // a file (old Latin-1 media), the entry keeps them. "@" stands for the folder.
    void byteNamedLines_data()
    {
        QTest::addColumn<QByteArrayList>("onDisk");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<Entries>("expected");

        // FF and FE cannot occur in UTF-8. The path keeps them percent-encoded in a file URL,
        // while the name shows U+FFFD for each.
        QTest::newRow("relative, named as shown")
            << QByteArrayList{"bad\xFF\xFE.mp3"} << "bad\xFF\xFE.mp3\r\n"_ba
            << Entries{{u"bad\uFFFD\uFFFD"_s, u"file://@/bad%FF%FE.mp3"_s}};
        // The two readings meet here: the #EXTINF name is decoded as Windows-1252, where E9 is
        // "é", while the path keeps the raw byte as %E9.
        QTest::newRow("in a subfolder, its #EXTINF name kept")
            << QByteArrayList{"sub/caf\xE9.mp3"}
            << "#EXTM3U\r\n#EXTINF:-1,Caf\xE9 Song\r\nsub/caf\xE9.mp3\r\n"_ba
            << Entries{{u"Café Song"_s, u"file://@/sub/caf%E9.mp3"_s}};
        QTest::newRow("absolute") << QByteArrayList{"x\x92s.mp3"} << "@/x\x92s.mp3\r\n"_ba
                                  << Entries{{u"x\uFFFDs"_s, u"file://@/x%92s.mp3"_s}};
        // Both files exist, one named in UTF-8 (C3 A9) and one with the bare byte E9. The decoded
        // reading wins, so the entry is an ordinary relative path.
        QTest::newRow("its Windows-1252 reading names a file too")
            << QByteArrayList{"caf\xC3\xA9.mp3", "caf\xE9.mp3"} << "caf\xE9.mp3\r\n"_ba
            << Entries{{u"café"_s, u"café.mp3"_s}};
        QTest::newRow("no file either way")
            << QByteArrayList{} << "caf\xE9.mp3\r\n"_ba << Entries{{u"café"_s, u"café.mp3"_s}};
        // A file with these bytes lies in the list's folder, but a drive path must not be matched
        // to it.
        QTest::newRow("Windows path")
            << QByteArrayList{"caf\xE9.mp3"} << "C:\\M\\caf\xE9.mp3\r\n"_ba
            << Entries{{u"café"_s, u"C:\\M\\café.mp3"_s}};
    }

    void byteNamedLines()
    {
        QFETCH(QByteArrayList, onDisk);
        QFETCH(QByteArray, list);
        QFETCH(Entries, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid() && QDir(dir.path()).mkdir(u"sub"_s));
        const QByteArray at = QFile::encodeName(dir.path());
        QByteArrayList made;
        for (const QByteArray& name : std::as_const(onDisk)) {
            made << at + '/' + name;
            // Created through the C library because a QString file name could not carry bytes that
            // are not valid UTF-8.
            std::FILE* file = std::fopen(made.constLast().constData(), "w");
            QVERIFY(file);
            std::fclose(file);
        }
        QFile file(dir.filePath(u"l.m3u"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(list.replace('@', at));
        file.close();
        for (PlaylistEntry& e : expected)
            e.path.replace(u'@', dir.path());

        const PlaylistLoader::Result result = PlaylistLoader::load(file.fileName());
        // Removed by their exact bytes, and before the comparison, since a failing QCOMPARE
        // returns at once and would skip this.
        for (const QByteArray& path : std::as_const(made))
            std::remove(path.constData());
        QCOMPARE(result.entries, expected);
    }
};

// Supplies a main() with a QCoreApplication, so the test needs no display. The .moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlaylistLoader)
#include "tst_playlistloader.moc"
