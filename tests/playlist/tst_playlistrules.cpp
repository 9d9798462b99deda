/*
 * Checks the text rules of the playlist: the name shown for a path or URL, the handling of line
 * breaks, the message for a full playlist, and the split of a name into artist and title. Strings
 * go in and strings or a bool come out, so no files are touched and the rows do not depend on each
 * other. Folder separators differ by platform, so most path rows are converted first, and a few
 * are compiled for one platform only.
 */
#include "playlist/PlaylistRules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Rows are written with "\" as the folder separator and turned into the platform's own.
static QString native(QString path)
{
    return path.replace(u'\\', QChar(folderSeparator));
}

// Qt Test runs each slot once per row of the slot with the same name plus "_data", so the two must
// be renamed together.
class TestPlaylistRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void friendlyName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three-letter extension")
            << native(u"C:\\Music\\Artist - Title.mp3"_s) << u"Artist - Title"_s;
        // Not the last four characters: the extension, however long.
        QTest::newRow("four-letter extension") << native(u"C:\\Music\\song.flac"_s) << u"song"_s;
        QTest::newRow("opus") << native(u"\\m\\x.opus"_s) << u"x"_s;
        QTest::newRow("two-letter extension") << native(u"\\m\\Track.wv"_s) << u"Track"_s;
        QTest::newRow("one letter") << native(u"D:\\a.mp3"_s) << u"a"_s;
        QTest::newRow("no extension stays whole") << native(u"C:\\Music\\abcde"_s) << u"abcde"_s;
        // A dot alone does not make an extension: cutting at the last one here would leave just
        // "Mr".
        QTest::newRow("dot inside the name is no extension")
            << native(u"\\m\\Mr. Big - To Be With You"_s) << u"Mr. Big - To Be With You"_s;
        QTest::newRow("only the last extension") << native(u"\\m\\a.b.mp3"_s) << u"a.b"_s;
        // A dot in first place belongs to the name, or nothing would be left to show. In the next
        // row the second dot does start an extension.
        QTest::newRow("leading dot is no extension") << native(u"\\m\\.hidden"_s) << u".hidden"_s;
        QTest::newRow("hidden file's extension") << native(u"\\m\\.hidden.mid"_s) << u".hidden"_s;
        // Nothing follows the last separator, so the name is empty. QCOMPARE treats a null and an
        // empty QString as equal.
        QTest::newRow("ends in the separator") << native(u"C:\\Music\\"_s) << QString();
        QTest::newRow("no folder part") << u"song.mp3"_s << u"song"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("last separator counts")
            << native(u"\\a - b\\c\\Tr - ack.wav"_s) << u"Tr - ack"_s;
        QTest::newRow("root") << native(u"\\x.mp3"_s) << u"x"_s;
        QTest::newRow("file URL, percent-decoded")
            << u"file:///home/a/Music/Nena%20-%2099%20Luftballons.mp3"_s
            << u"Nena - 99 Luftballons"_s;
        QTest::newRow("file URL with a host")
            << u"file://localhost/m/Gr%C3%BC%C3%9Fe.flac"_s << u"Grüße"_s;
        QTest::newRow("stream URL")
            << u"http://radio.example.org:8000/live%20one.mp3"_s << u"live one"_s;
        // When a stream's path ends in a slash there is no file name, and the host stands in for
        // it, without scheme or port. The rows below with "/jazz/?listen=1" and "/live/" show that
        // neither the query nor the folder is used instead.
        QTest::newRow("stream without a file name")
            << u"https://radio.example.org/"_s << u"radio.example.org"_s;
        QTest::newRow("stream, file name")
            << u"http://radio.example/live/Nena%20-%20Live.mp3"_s << u"Nena - Live"_s;
        QTest::newRow("stream, no extension")
            << u"https://radio.example:8000/stream"_s << u"stream"_s;
        QTest::newRow("stream, trailing slash and query")
            << u"http://radio.example/jazz/?listen=1"_s << u"radio.example"_s;
        QTest::newRow("stream, host only") << u"http://radio.example:8000/"_s << u"radio.example"_s;
        QTest::newRow("stream folder") << u"http://radio.test/live/"_s << u"radio.test"_s;
        // Unlike ".flac", a suffix as long as "stream123" is kept as part of the name.
        QTest::newRow("stream, long suffix is no extension")
            << u"http://radio.test/a.stream123"_s << u"a.stream123"_s;
#ifdef Q_OS_WIN
        QTest::newRow("other separator") << u"C:/Music/song.mp3"_s << u"song"_s;
#else
        // Off Windows a backslash may be a separator or a plain character. It separates after a
        // drive letter or in a path without any slash, but in "/music/AC\DC - Song.mp3" it belongs
        // to the file name.
        QTest::newRow("Windows path") << u"C:\\Music\\song.mp3"_s << u"song"_s;
        QTest::newRow("relative Windows path") << u"Sub Folder\\x.ogg"_s << u"x"_s;
        QTest::newRow("backslash inside a name")
            << u"/music/AC\\DC - Song.mp3"_s << u"AC\\DC - Song"_s;
#endif
        QTest::newRow("non-ASCII") << native(u"\\Musik\\Grüße – Ä.mp3"_s) << u"Grüße – Ä"_s;
    }
    void friendlyName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(friendly(path), expected);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("breaks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << u"/m/a.mp3"_s << false << u"/m/a.mp3"_s;
        QTest::newRow("LF") << u"/m/a\nb.mp3"_s << true << u"/m/a\u21B5b.mp3"_s;
        QTest::newRow("CR") << u"a\rb"_s << true << u"a\u21B5b"_s;
        // The pair must become one sign; replacing CR and LF separately would give two.
        QTest::newRow("CR LF is one") << u"a\r\nb"_s << true << u"a\u21B5b"_s;
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(bool, breaks);
        QFETCH(QString, shown);
        QCOMPARE(hasLineBreak(text), breaks);
        QCOMPARE(shownText(text), shown);
    }

    void playlistFull_data()
    {
        QTest::addColumn<qsizetype>("refused");
        QTest::addColumn<qsizetype>("offered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("some") << qsizetype(3) << qsizetype(5)
                              << u"The playlist holds at most 32,767 entries. 3 of the 5 files "
                                 "could not be added."_s;
        // Only the fixed limit is written with a comma; the counts are put in without grouping, so
        // 12000 stays "12000".
        QTest::newRow("thousands") << qsizetype(12000) << qsizetype(12000)
                                   << u"The playlist holds at most 32,767 entries. 12000 of the "
                                      "12000 files could not be added."_s;
    }
    void playlistFull()
    {
        QFETCH(qsizetype, refused);
        QFETCH(qsizetype, offered);
        QFETCH(QString, expected);
        QCOMPARE(playlistFullText(refused, offered), expected);
    }

    // The artist ends one character before the first "-", and the title starts two characters
    // after the last one. The skipped neighbours are meant to be blanks but are not checked:
    // "Artist-Title" has its dash at index 6, so the artist is the first 5 characters, "Artis",
    // and the title starts at index 8, "itle".
    void artistAndTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedArtist");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("plain") << u"Artist - Title"_s << u"Artist"_s << u"Title"_s;
        // The middle part belongs to neither side: B is in no result.
        QTest::newRow("first and last dash") << u"A - B - C"_s << u"A"_s << u"C"_s;
        QTest::newRow("dash inside the artist") << u"Hip-Hop Crew - Song"_s << u"Hi"_s << u"Song"_s;
        QTest::newRow("no blanks") << u"Artist-Title"_s << u"Artis"_s << u"itle"_s;
        QTest::newRow("blank before only") << u"Artist -Title"_s << u"Artist"_s << u"itle"_s;
        QTest::newRow("dash first") << u"-Title"_s << QString() << u"itle"_s;
        // With the dash at index 1, the artist would be the first 0 characters, so X is lost and
        // the artist is empty.
        QTest::newRow("dash second") << u"X-Title"_s << QString() << u"itle"_s;
        // The title would start past the end of the text, which must give an empty string.
        QTest::newRow("dash last") << u"Artist -"_s << u"Artist"_s << QString();
        QTest::newRow("dash second to last") << u"Artist - "_s << u"Artist"_s << QString();
        QTest::newRow("no dash") << u"Song"_s << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("only a dash") << u"-"_s << QString() << QString();
        // Just one blank on each side of the dash goes; the others stay, so nothing is trimmed.
        QTest::newRow("blanks kept") << u"  A  -  B  "_s << u"  A "_s << u" B  "_s;
        // The en dash is a different character from "-", so it neither ends the artist nor starts
        // the title.
        QTest::newRow("other dashes are characters") << u"A – B - C"_s << u"A – B"_s << u"C"_s;
    }
    void artistAndTitle()
    {
        QFETCH(QString, name);
        QFETCH(QString, expectedArtist);
        QFETCH(QString, expectedTitle);
        QCOMPARE(artist(name), expectedArtist);
        QCOMPARE(title(name), expectedTitle);
    }
};

// Runs without a GUI application, since nothing here draws or opens a window.
QTEST_GUILESS_MAIN(TestPlaylistRules)
#include "tst_playlistrules.moc"
