/*
 * Checks how text handed over for opening becomes playlist entries, from the scheme test and path
 * resolution up to whole lists that mix files, folders, playlists and addresses. Qt Test calls
 * each data function first and then runs the slot of the same name once per row. The rows for
 * entries rest on real files that initTestCase writes into one temporary folder, so which files
 * exist there is part of what they expect. The other tables are pure text and touch no disk.
 */
#include "TestMedia.h"

#include "locations/EntryLocation.h"
#include "playlist/AddedFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the command line, a second start and the desktop's OpenUri add to the playlist.
class TestOpenedEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hasScheme_data();
    void hasScheme();
    void absoluteLocation_data();
    void absoluteLocation();
    void urlOf_data();
    void urlOf();
    void entries_data();
    void entries();

private:
    // Joins the path without looking at the disk, so it can also name a file that is meant to be
    // missing. The argument must be relative, since QTemporaryDir::filePath refuses an absolute
    // one.
    QString at(const QString& relative) const { return m_dir.filePath(relative); }

    // Shared by all rows and removed with the test object; a row must not change what is in it.
    QTemporaryDir m_dir;
};

void TestOpenedEntries::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The subfolder has to exist before the loop writes sub/b.wav and sub/c.mid into it.
    QVERIFY(QDir(m_dir.path()).mkpath(u"sub"_s));
    // The content is plain text, so the rows that accept these files show that the name decides,
    // not the data.
    for (const QString& name : {u"a.mp3"_s, u"my song.mp3"_s, u"sub/b.wav"_s, u"sub/c.mid"_s})
        QVERIFY(!TestMedia::textFile(m_dir.path(), name, "not played here").isEmpty());
    QVERIFY(!TestMedia::textFile(m_dir.path(), u"notes.txt"_s, "text").isEmpty());
    // One line for each kind of entry: titled, absolute, address, Windows path and relative
    // without a title. The lines end in CR LF, so a carriage return left on a path would fail the
    // comparison. /abs/x.mp3 shows that entries of a playlist are kept without a check that the
    // file exists.
    QVERIFY(!TestMedia::textFile(m_dir.path(), u"list.m3u"_s,
                                 "#EXTM3U\r\n#EXTINF:-1,Song A\r\na.mp3\r\n/abs/x.mp3\r\n"
                                 "http://radio.test/live\r\nC:\\Music\\y.mp3\r\nsub/b.wav\r\n")
                 .isEmpty());
    // A header with nothing after it: the list can be read, but has to be reported as a failure.
    QVERIFY(!TestMedia::textFile(m_dir.path(), u"empty.m3u8"_s, "#EXTM3U\r\n").isEmpty());
}

void TestOpenedEntries::hasScheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scheme");

    QTest::newRow("http") << u"http://radio.test/live"_s << true;
    QTest::newRow("HTTPS in capitals") << u"HTTPS://radio.test/"_s << true;
    QTest::newRow("file URL") << u"file:///m/a.mp3"_s << true;
    QTest::newRow("file URL with one slash") << u"file:/m/a.mp3"_s << true;
    QTest::newRow("absolute path") << u"/m/a.mp3"_s << false;
    QTest::newRow("relative path") << u"m/a.mp3"_s << false;
    QTest::newRow("Windows drive") << u"C:\\Music\\a.mp3"_s << false;
    QTest::newRow("Windows drive, forward slashes") << u"C://Music/a.mp3"_s << false;
    // The blank and the digit stand before the colon, and a blank cannot be part of a scheme.
    QTest::newRow("colon in a file name") << u"Take 1: live.mp3"_s << false;
}

void TestOpenedEntries::hasScheme()
{
    QFETCH(QString, text);
    QFETCH(bool, scheme);

    QCOMPARE(EntryLocation::hasScheme(text), scheme);
}

void TestOpenedEntries::absoluteLocation_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("location");

    QTest::newRow("relative") << u"a.mp3"_s << u"/home/u/a.mp3"_s;
    // /home/u joined with ../x/./b.mp3 climbs to /home, then enters x, which leaves /home/x/b.mp3.
    QTest::newRow("dots cleaned") << u"../x/./b.mp3"_s << u"/home/x/b.mp3"_s;
    QTest::newRow("absolute") << u"/m/a.mp3"_s << u"/m/a.mp3"_s;
    // Neither decoded nor cleaned as a path, which would also merge the two slashes after the
    // colon.
    QTest::newRow("address as given")
        << u"http://radio.test/a%20b"_s << u"http://radio.test/a%20b"_s;
    QTest::newRow("file URL as given") << u"file:///m/a.mp3"_s << u"file:///m/a.mp3"_s;
}

void TestOpenedEntries::absoluteLocation()
{
    QFETCH(QString, argument);
    QFETCH(QString, location);

    // The base folder is an argument, so the result does not hang on where the test is started.
    QCOMPARE(EntryLocation::absoluteLocation(argument, u"/home/u"_s), location);
}

void TestOpenedEntries::urlOf_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("url");

    // The blank becomes %20 and the umlaut its two UTF-8 bytes, C3 and 84.
    QTest::newRow("path with blank and umlaut")
        << u"/music/Die Ärzte.mp3"_s << u"file:///music/Die%20%C3%84rzte.mp3"_s;
    // Left bare, the hash would start a fragment and cut the path short, and the percent sign
    // would be read as the start of an escape.
    QTest::newRow("hash and percent in a file name")
        << u"/music/#1 100%.mp3"_s << u"file:///music/%231%20100%25.mp3"_s;
    // A relative path gives an empty URL; it has to go through absoluteLocation first.
    QTest::newRow("not resolved yet") << u"sub/a.mp3"_s << QString();
    QTest::newRow("Windows path") << u"C:\\Music\\a.mp3"_s << QString();
    QTest::newRow("stream") << u"http://radio.test/live?a=1"_s << u"http://radio.test/live?a=1"_s;
    QTest::newRow("nothing") << QString() << QString();
}

void TestOpenedEntries::urlOf()
{
    QFETCH(QString, location);
    QFETCH(QString, url);

    // Full encoding matters here: the default form of toString shows blanks and umlauts decoded
    // and would hide a missing escape. An empty URL prints as an empty string, which is what the
    // rows with QString() expect.
    QCOMPARE(EntryLocation::url(location).toString(QUrl::FullyEncoded), url);
}

void TestOpenedEntries::entries_data()
{
    QTest::addColumn<QStringList>("locations");
    // name|path for each entry; <dir> stands for the fixture folder.
    QTest::addColumn<QStringList>("entries");
    // A piece of each failure line, in order.
    QTest::addColumn<QStringList>("failures");

    QTest::newRow("audio file") << QStringList{at(u"a.mp3"_s)} << QStringList{u"a|<dir>/a.mp3"_s}
                                << QStringList{};
    QTest::newRow("folder, walked as a drop")
        << QStringList{at(u"sub"_s)} << QStringList{u"b|<dir>/sub/b.wav"_s, u"c|<dir>/sub/c.mid"_s}
        << QStringList{};
    QTest::newRow("file URL, decoded")
        << QStringList{QUrl::fromLocalFile(at(u"my song.mp3"_s)).toString()}
        << QStringList{u"my song|<dir>/my song.mp3"_s} << QStringList{};
    // Song A comes from the EXTINF line, x and b from the file names. An empty name before the bar
    // tells entries() to compare the path alone.
    QTest::newRow("playlist, relative entries in its folder")
        << QStringList{at(u"list.m3u"_s)}
        << QStringList{u"Song A|<dir>/a.mp3"_s, u"x|/abs/x.mp3"_s, u"|http://radio.test/live"_s,
                       u"|C:\\Music\\y.mp3"_s, u"b|<dir>/sub/b.wav"_s}
        << QStringList{};
    QTest::newRow("stream address")
        << QStringList{u"https://radio.test/stream.mp3"_s}
        << QStringList{u"stream|https://radio.test/stream.mp3"_s} << QStringList{};
    // The piece includes the closing quote, so the path in the message must end in the file name.
    QTest::newRow("missing file") << QStringList{at(u"gone.mp3"_s)} << QStringList{}
                                  << QStringList{u"gone.mp3\": there is no such file"_s};
    QTest::newRow("no audio file") << QStringList{at(u"notes.txt"_s)} << QStringList{}
                                   << QStringList{u"no type of audio file"_s};
    QTest::newRow("empty playlist")
        << QStringList{at(u"empty.m3u8"_s)} << QStringList{} << QStringList{u"holds no entries"_s};
    // The name ends in .mp3, so it is the scheme that gets this one refused.
    QTest::newRow("other scheme") << QStringList{u"ftp://host.test/a.mp3"_s} << QStringList{}
                                  << QStringList{u"only files on this computer"_s};
    QTest::newRow("address with a line break") << QStringList{u"http://radio.test/a\nb.mp3"_s}
                                               << QStringList{} << QStringList{u"line break"_s};
    // The host localhost counts as this computer, so the result equals that of the plain path.
    QTest::newRow("file URL of localhost")
        << QStringList{u"file://localhost"_s + QUrl::fromLocalFile(at(u"a.mp3"_s)).path()}
        << QStringList{u"a|<dir>/a.mp3"_s} << QStringList{};
    QTest::newRow("file URL of another host")
        << QStringList{u"file://host.test/a.mp3"_s} << QStringList{}
        << QStringList{u"only files on this computer"_s};
    // Four locations split into two entries and two failures; one bad item does not stop those
    // after it.
    QTest::newRow("order kept, bad ones left out")
        << QStringList{at(u"gone.mp3"_s), at(u"a.mp3"_s), at(u"notes.txt"_s),
                       u"http://radio.test/b.mp3"_s}
        << QStringList{u"a|<dir>/a.mp3"_s, u"b|http://radio.test/b.mp3"_s}
        << QStringList{u"gone.mp3"_s, u"notes.txt"_s};
    // Sorting by name would put a first; the expected order is c, my song, a.
    QTest::newRow("files in the order given, not by name")
        << QStringList{at(u"sub/c.mid"_s), at(u"my song.mp3"_s), at(u"a.mp3"_s)}
        << QStringList{u"c|<dir>/sub/c.mid"_s, u"my song|<dir>/my song.mp3"_s, u"a|<dir>/a.mp3"_s}
        << QStringList{};
    // The folder is expanded where it stands, between the two files, and only its own content is
    // sorted.
    QTest::newRow("a folder among files, its own files by name")
        << QStringList{at(u"my song.mp3"_s), at(u"sub"_s), at(u"a.mp3"_s)}
        << QStringList{u"my song|<dir>/my song.mp3"_s, u"b|<dir>/sub/b.wav"_s,
                       u"c|<dir>/sub/c.mid"_s, u"a|<dir>/a.mp3"_s}
        << QStringList{};
    QTest::newRow("a stream in its place")
        << QStringList{at(u"my song.mp3"_s), u"http://radio.test/b.mp3"_s, at(u"a.mp3"_s)}
        << QStringList{u"my song|<dir>/my song.mp3"_s, u"b|http://radio.test/b.mp3"_s,
                       u"a|<dir>/a.mp3"_s}
        << QStringList{};
    QTest::newRow("relative items from the folder given")
        << QStringList{u"sub/b.wav"_s, u"./a.mp3"_s}
        << QStringList{u"b|<dir>/sub/b.wav"_s, u"a|<dir>/a.mp3"_s} << QStringList{};
}

void TestOpenedEntries::entries()
{
    QFETCH(QStringList, locations);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, failures);

    const AddedFiles::Result opened =
        AddedFiles::entries(locations, m_dir.path(), AddedFiles::Order::AsGiven);
    // The temporary folder has a new name on every run, so it is swapped for <dir> before
    // comparing. The path is copied first because replace changes its string in place and the
    // entry is const.
    QStringList actual;
    for (const PlaylistEntry& entry : opened.entries)
        actual << entry.name + u'|' + QString(entry.path).replace(m_dir.path(), u"<dir>"_s);
    // Names the playlist rules make of addresses and Windows paths are theirs: only the paths
    // are checked there.
    for (qsizetype k = 0; k < actual.size() && k < entries.size(); ++k) {
        // The name is blanked and everything after the first bar kept, so a path that holds a bar
        // itself stays whole.
        if (entries[k].startsWith(u'|'))
            actual[k] = u'|' + actual[k].section(u'|', 1);
    }
    QCOMPARE(actual, entries);
    // Comes before the loop, which indexes refused by the size of failures; a mismatch ends the
    // test here.
    QCOMPARE(opened.refused.size(), failures.size());
    for (qsizetype k = 0; k < failures.size(); ++k)
        QVERIFY2(opened.refused[k].contains(failures[k]), qPrintable(opened.refused[k]));
}

QTEST_GUILESS_MAIN(TestOpenedEntries)
#include "tst_openedentries.moc"
