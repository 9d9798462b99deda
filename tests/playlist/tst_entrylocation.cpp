/*
 * Checks how the text of a playlist entry is classified, turned into a location and then into a
 * URL to play. Rows give an entry as written and the expected result; the entry also passes
 * through M3uFormat, to show that reading and writing leave its text alone. The File rows depend
 * on files that initTestCase creates in a temporary folder, because what exists on disk decides
 * how a backslash is read. Further tests cover schemes, relative names and file names whose bytes
 * are not UTF-8.
 */
#include "locations/EntryLocation.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using EntryLocation::Kind;

// Lets Kind be a column type in the test data tables and be fetched with QFETCH.
Q_DECLARE_METATYPE(EntryLocation::Kind)

// A playlist in <dir>/lists, beside the files its entries name the way other players and
// other systems write them. In the rows %D stands for <dir>, %U for <dir> as a URL path.
class TestEntryLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString root = m_dir.path();
        // The rows below rely on these files. "Sub Folder/song.mp3" and "Other/x.mp3" let a
        // backslash be read as a separator, while "odd\name.mp3" is one file with the backslash in
        // its name.
        for (const QString& file : {u"lists/local.mp3"_s, u"lists/Sub Folder/song.mp3"_s,
                                    u"Other/x.mp3"_s, u"Music/Nena - 99 Luftballons.mp3"_s,
                                    u"Music/Mädchen # 1.mp3"_s, u"lists/odd\\name.mp3"_s}) {
            // Opening a file for writing does not create its folder, so the folder has to come
            // first.
            QVERIFY(QDir(root).mkpath(QFileInfo(root + u'/' + file).path()));
            QFile f(root + u'/' + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void resolvesWhereItIsPlayed_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("location");

        QTest::newRow("file URL") << u"file://%U/Music/Nena%20-%2099%20Luftballons.mp3"_s
                                  << Kind::File << u"%D/Music/Nena - 99 Luftballons.mp3"_s;
        QTest::newRow("localhost URL")
            << u"file://localhost%U/Music/Nena%20-%2099%20Luftballons.mp3"_s << Kind::File
            << u"%D/Music/Nena - 99 Luftballons.mp3"_s;
        // %C3%A4 is the UTF-8 form of "ä" and %23 is "#", which unencoded would begin a URL
        // fragment and cut the name short. The capital FILE shows that the scheme is matched in
        // any letter case.
        QTest::newRow("percent-encoded UTF-8 and #")
            << u"FILE://%U/Music/M%C3%A4dchen%20%23%201.mp3"_s << Kind::File
            << u"%D/Music/Mädchen # 1.mp3"_s;
        QTest::newRow("absolute") << u"%D/lists/local.mp3"_s << Kind::File
                                  << u"%D/lists/local.mp3"_s;
        QTest::newRow("no folder part") << u"local.mp3"_s << Kind::File << u"%D/lists/local.mp3"_s;
        QTest::newRow("relative") << u"Sub Folder/song.mp3"_s << Kind::File
                                  << u"%D/lists/Sub Folder/song.mp3"_s;
        QTest::newRow("Windows-relative")
            << u"Sub Folder\\song.mp3"_s << Kind::File << u"%D/lists/Sub Folder/song.mp3"_s;
        // From <dir>/lists the two dots lead up to <dir>, so the location is the cleaned path
        // %D/Other/x.mp3 with no dots left in it.
        QTest::newRow("Windows-relative upwards")
            << u"..\\Other\\x.mp3"_s << Kind::File << u"%D/Other/x.mp3"_s;
        // The name as written wins when such a file exists; the backslash is then no separator.
        QTest::newRow("backslash in a name that exists")
            << u"odd\\name.mp3"_s << Kind::File << u"%D/lists/odd\\name.mp3"_s;
        // With no file under either reading the backslash stays, so the location still shows the
        // name as the playlist wrote it.
        QTest::newRow("Windows-relative, missing either way")
            << u"Gone\\x.mp3"_s << Kind::File << u"%D/lists/Gone\\x.mp3"_s;
        QTest::newRow("Windows drive")
            << u"C:\\Music\\a.mp3"_s << Kind::WindowsPath << u"C:\\Music\\a.mp3"_s;
        QTest::newRow("Windows drive, forward slashes")
            << u"d:/Music/a.mp3"_s << Kind::WindowsPath << u"d:/Music/a.mp3"_s;
        QTest::newRow("Windows share")
            << u"\\\\server\\share\\a.mp3"_s << Kind::WindowsPath << u"\\\\server\\share\\a.mp3"_s;
        QTest::newRow("file URL written on Windows")
            << u"file:///C:/Music/a%20b.mp3"_s << Kind::WindowsPath
            << u"file:///C:/Music/a%20b.mp3"_s;
        QTest::newRow("http") << u"http://127.0.0.1:8000/live?id=1&x=%20"_s << Kind::Stream
                              << u"http://127.0.0.1:8000/live?id=1&x=%20"_s;
        QTest::newRow("https, capitals") << u"HTTPS://radio.example/Stream.mp3"_s << Kind::Stream
                                         << u"HTTPS://radio.example/Stream.mp3"_s;
        // A colon alone makes no scheme: this is a relative name and is sought in the playlist's
        // folder.
        QTest::newRow("colon in a relative name")
            << u"Song:Live.mp3"_s << Kind::File << u"%D/lists/Song:Live.mp3"_s;
        QTest::newRow("other scheme")
            << u"sftp://host/Music/a.mp3"_s << Kind::Address << u"sftp://host/Music/a.mp3"_s;
    }

    // The entry is kept as read and written back as it was; a play of it goes to location.
    void resolvesWhereItIsPlayed()
    {
        QFETCH(QString, entry);
        QFETCH(Kind, kind);
        QFETCH(QString, location);
        // The temporary folder's name is known only at run time, so the placeholders are filled
        // here and not in the rows.
        entry = fill(entry);
        location = fill(location);

        // The header, the length -1 and the CR LF line ends are what M3uFormat::write produces, so
        // the comparison of bytes below can hold.
        const QByteArray file = "#EXTM3U\r\n#EXTINF:-1,Shown\r\n" + entry.toUtf8() + "\r\n";
        const QList<PlaylistEntry> read = M3uFormat::read(file).entries;
        QCOMPARE(read, (QList<PlaylistEntry>{{u"Shown"_s, entry}}));
        QCOMPARE(M3uFormat::write(read), file);

        QCOMPARE(EntryLocation::kind(entry), kind);
        // The folder is passed with a trailing slash here and without one in decidedOnce; both
        // must join to a path with a single slash.
        QCOMPARE(EntryLocation::resolve(entry, m_dir.path() + u"/lists/"_s), location);
        const QUrl url = EntryLocation::url(location);
        switch (kind) {
        case Kind::File:
            QCOMPARE(url, QUrl::fromLocalFile(location));
            // Going back from the URL to the path shows that "#" and blanks in a name survive both
            // ways.
            QCOMPARE(url.toLocalFile(), location);
            break;
        case Kind::Stream:
            // The URL is built from the entry itself, so the query and its %20 reach the player as
            // written.
            QCOMPARE(url, QUrl(entry));
            break;
        case Kind::WindowsPath:
        case Kind::Address:
            // There is nothing to play for these two kinds, and the empty URL is how a caller
            // learns it.
            QVERIFY(url.isEmpty());
            break;
        }
    }

    void emptyEntryLeadsNowhere()
    {
        // An empty entry must not resolve to the folder it is sought in, which simply joining the
        // two would give.
        QCOMPARE(EntryLocation::resolve(QString(), m_dir.path()), QString());
        QVERIFY(EntryLocation::url(QString()).isEmpty());
    }

    // Whether a text is an address and whether it names a file from a folder: the playlist
    // loader, the command line and the desktop's OpenUri all ask this.
    void decidedOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        // The two flags are separate questions: an absolute path has no scheme and is not relative
        // either, so both may be false.
        QTest::addColumn<bool>("scheme");
        QTest::addColumn<bool>("relative");

        QTest::newRow("colon in a name") << u"Song:Live.mp3"_s << Kind::File << false << true;
        QTest::newRow("colon and blank") << u"Take 1: live.mp3"_s << Kind::File << false << true;
        QTest::newRow("name") << u"a.mp3"_s << Kind::File << false << true;
        QTest::newRow("absolute") << u"/m/a.mp3"_s << Kind::File << false << false;
        // A single leading backslash has no drive or server, so the kind is File, yet it counts as
        // rooted and gets no folder put before it.
        QTest::newRow("Windows root") << u"\\Music\\a.mp3"_s << Kind::File << false << false;
        QTest::newRow("Windows drive")
            << u"C:\\Music\\a.mp3"_s << Kind::WindowsPath << false << false;
        // One letter before the colon is a drive even when two slashes follow, so this is not
        // taken for a URL with the scheme "C".
        QTest::newRow("Windows drive, two slashes")
            << u"C://Music/a.mp3"_s << Kind::WindowsPath << false << false;
        QTest::newRow("Windows share")
            << u"\\\\server\\a.mp3"_s << Kind::WindowsPath << false << false;
        QTest::newRow("file URL") << u"file:///m/a.mp3"_s << Kind::File << true << false;
        QTest::newRow("file URL, one slash") << u"File:/m/a.mp3"_s << Kind::File << true << false;
        // A host other than localhost names a share on another machine. The text keeps its scheme
        // but counts as a Windows path.
        QTest::newRow("file URL of a share")
            << u"file://server/share/a.mp3"_s << Kind::WindowsPath << true << false;
        QTest::newRow("stream") << u"http://radio.test/live"_s << Kind::Stream << true << false;
        // Digits, "+", "-" and "." are allowed in a URL scheme after its first letter, so
        // "svn+ssh" is one.
        QTest::newRow("other scheme")
            << u"svn+ssh://host/a.mp3"_s << Kind::Address << true << false;
        QTest::newRow("scheme must begin with a letter")
            << u"1a://a.mp3"_s << Kind::File << false << true;
        // The letters of a scheme are ASCII ones; a test for any Unicode letter would accept this
        // "ä" and take a file name for an address.
        QTest::newRow("non-ASCII scheme") << u"\u00e4b://a.mp3"_s << Kind::File << false << true;
        // Empty text is not relative, although it has no scheme and no leading slash.
        QTest::newRow("empty") << QString() << Kind::File << false << false;
    }

    void decidedOnce()
    {
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        QFETCH(bool, scheme);
        QFETCH(bool, relative);

        QCOMPARE(EntryLocation::kind(text), kind);
        QCOMPARE(EntryLocation::hasScheme(text), scheme);
        QCOMPARE(EntryLocation::isRelative(text), relative);
        if (relative)
            QVERIFY(EntryLocation::resolve(text, u"/home/u"_s).startsWith(u"/home/u/"_s));
    }

    // A name that is no UTF-8 stays in its bytes: as a file:// URL, shown with replacement
    // characters. A name in UTF-8 stays the path it always was.
    void byteNames_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");

        // A lone byte E9 is no valid UTF-8. It is kept as %E9 in the location, and the shown name
        // has U+FFFD in its place.
        QTest::newRow("Latin-1") << "/m/caf\xE9.mp3"_ba << u"file:///m/caf%E9.mp3"_s
                                 << u"caf\uFFFD"_s;
        // Once the location is a URL, the ordinary characters beside the bad byte need encoding
        // too: the blank becomes %20, "#" becomes %23 and "%" becomes %25. Otherwise "1%" could
        // not be told from the start of an encoded byte.
        QTest::newRow("blank, hash and percent beside it")
            << "/m/a b#1%\xFF.mp3"_ba << u"file:///m/a%20b%231%25%FF.mp3"_s << u"a b#1%\uFFFD"_s;
        // The whole path decides, not just the file name: "a.mp3" is plain ASCII, but the folder
        // before it forces the URL form.
        QTest::newRow("in a folder that is no UTF-8")
            << "/m/\xE9t\xE9/a.mp3"_ba << u"file:///m/%E9t%E9/a.mp3"_s << u"a"_s;
        // Joined to /home/u this is /home/u/../x/./\xE9.mp3, which cleans to /home/x/\xE9.mp3
        // before it is encoded.
        QTest::newRow("relative, dots cleaned")
            << "../x/./\xE9.mp3"_ba << u"file:///home/x/%E9.mp3"_s << u"\uFFFD"_s;
        QTest::newRow("UTF-8 stays a path")
            << "caf\xC3\xA9.mp3"_ba << u"/home/u/café.mp3"_s << u"café"_s;
    }

    void byteNames()
    {
        QFETCH(QByteArray, argument);
        QFETCH(QString, location);
        QFETCH(QString, name);

        QCOMPARE(EntryLocation::absoluteLocation(argument, u"/home/u"_s), location);
        // nativePath and location undo each other, for the URL form and for the plain path alike.
        QCOMPARE(EntryLocation::location(EntryLocation::nativePath(location)), location);
        QCOMPARE(friendly(location), name);
        if (EntryLocation::isText(argument))
            return;
        QCOMPARE(EntryLocation::kind(location), Kind::File);
        // The location is already absolute, so the folder given here must have no influence.
        QCOMPARE(EntryLocation::resolve(location, u"/elsewhere"_s), location);
        // The location is pure ASCII at this point, so toLatin1 loses nothing, and the URL must
        // hold the same escapes without decoding or encoding them again.
        QCOMPARE(EntryLocation::url(location).toEncoded(), location.toLatin1());
        QCOMPARE(EntryLocation::location(EntryLocation::url(location)), location);
    }

private:
    QString fill(QString text) const
    {
        const QString urlPath = QString::fromUtf8(QUrl::toPercentEncoding(m_dir.path(), "/"));
        return text.replace(u"%U"_s, urlPath).replace(u"%D"_s, m_dir.path());
    }

    // Lives as long as the test object, so the rows share one set of files; its destructor removes
    // the folder.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestEntryLocation)
#include "tst_entrylocation.moc"
