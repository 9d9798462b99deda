/*
 * Checks the reading and writing of M3U playlists at the level of bytes. Tables feed
 * M3uFormat::read with headers, records, damaged files and several encodings, and compare the
 * resulting entries; other tests fix the exact output of M3uFormat::write and that reading it back
 * gives the same entries. The last part deals with size: the limit on entries, the longest
 * accepted line, and line ends that fall where one piece read from the file stops and the next
 * begins.
 */
#include "PlaylistEntryText.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistRules.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

using Entries = QList<PlaylistEntry>;

// Paths in the rows use "/"; on a platform with another separator the expected names follow
// friendly() of the same path.
static PlaylistEntry bare(const QString& path)
{
    // An entry without #EXTINF takes its name from its path, so the expected name is worked out by
    // friendly() and not written into the rows.
    return {friendly(path), path};
}

static QByteArray utf16(const QString& text, bool bigEndian)
{
    // No byte-order mark is added; the rows put it in front themselves. "ß" is U+00DF, giving DF
    // 00 in little-endian order and 00 DF in big-endian. A character beyond U+FFFF is two QChars
    // and so comes out as four bytes.
    QByteArray bytes;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// Rows come in pairs of a _data slot, which fills the table, and the slot of the same name, which
// QTest runs once per row.
class TestM3uFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Entries>("expected");

        // No bytes at all is a valid empty playlist, not a problem: read() below also demands
        // Problem::None.
        QTest::newRow("no bytes") << QByteArray() << Entries{};
        QTest::newRow("header only") << "#EXTM3U"_ba << Entries{};
        QTest::newRow("header with its line end") << "#EXTM3U\r\n"_ba << Entries{};
        QTest::newRow("extended")
            << "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\n/m/a.mp3\r\n#EXTINF:-1,B\r\n/m/b.mp3\r\n"_ba
            << Entries{{u"Artist - Title"_s, u"/m/a.mp3"_s}, {u"B"_s, u"/m/b.mp3"_s}};
        QTest::newRow("lower-case keywords") << "#extm3u\r\n#extinf:1,Name\r\n/m/a.mp3\r\n"_ba
                                             << Entries{{u"Name"_s, u"/m/a.mp3"_s}};
        QTest::newRow("simple") << "/m/One.mp3\r\n/m/Two.wma\r\n"_ba
                                << Entries{bare(u"/m/One.mp3"_s), bare(u"/m/Two.wma"_s)};
        QTest::newRow("byte-order mark before the header")
            << "\xEF\xBB\xBF#EXTM3U\r\n/m/a.mp3\r\n"_ba << Entries{bare(u"/m/a.mp3"_s)};
        QTest::newRow("LF only") << "#EXTM3U\n#EXTINF:-1,N\n/m/a.mp3\n/m/b.mp3\n"_ba
                                 << Entries{{u"N"_s, u"/m/a.mp3"_s}, bare(u"/m/b.mp3"_s)};
        QTest::newRow("CR only") << "#EXTM3U\r#EXTINF:-1,N\r/m/a.mp3\r/m/b.mp3"_ba
                                 << Entries{{u"N"_s, u"/m/a.mp3"_s}, bare(u"/m/b.mp3"_s)};
        QTest::newRow("comments and directives skipped")
            << "#EXTM3U\r\n#PLAYLIST:Party\r\n# my list\r\n/m/a.mp3\r\n#EXTM3U\r\n#\r\n"_ba
            << Entries{bare(u"/m/a.mp3"_s)};
        // With or without the blank the line adds no entry, and the path after it must still be
        // read.
        QTest::newRow("header with a blank is a comment")
            << "#EXTM3U \r\n/m/a.mp3\r\n"_ba << Entries{bare(u"/m/a.mp3"_s)};
        QTest::newRow("directives between #EXTINF and its path")
            << "#EXTINF:-1,N\r\n#EXTALB:Album\r\n#EXTGRP:G\r\n/m/a.mp3\r\n"_ba
            << Entries{{u"N"_s, u"/m/a.mp3"_s}};
        // A "#" at the start does not settle it: "#EXTALB:Album" in the row above is skipped after
        // #EXTINF, while "#1 hit.mp3" is taken as the path.
        QTest::newRow("path after #EXTINF may begin with #")
            << "#EXTINF:-1,N\r\n#1 hit.mp3\r\n"_ba << Entries{{u"N"_s, u"#1 hit.mp3"_s}};
        QTest::newRow("blank lines outside records skipped")
            << "\r\n/m/a.mp3\r\n\r\n   \r\n"_ba << Entries{bare(u"/m/a.mp3"_s)};
        // write() puts an empty path down as a blank line, so after #EXTINF a blank line has to
        // count. Skipping it would give /m/b.mp3 the name "N" and lose an entry.
        QTest::newRow("blank line after #EXTINF is its empty path")
            << "#EXTINF:-1,N\r\n\r\n/m/b.mp3\r\n"_ba
            << Entries{{u"N"_s, QString()}, bare(u"/m/b.mp3"_s)};
        // Without a comma there is no name at all, so the entry is named after its path like one
        // without #EXTINF. A comma with nothing behind it is different and gives an empty name, as
        // a row below shows.
        QTest::newRow("#EXTINF without comma")
            << "#EXTINF:123\r\n/m/Song.mp3\r\n"_ba << Entries{bare(u"/m/Song.mp3"_s)};
        QTest::newRow("consecutive #EXTINF: the later stands")
            << "#EXTINF:-1,First\r\n#EXTINF:-1,Second\r\n/m/a.mp3\r\n"_ba
            << Entries{{u"Second"_s, u"/m/a.mp3"_s}};
        // The name already read is not thrown away at the end of the file; it becomes an entry
        // with an empty path.
        QTest::newRow("record cut off after #EXTINF")
            << "/m/a.mp3\r\n#EXTINF:-1,Name\r\n"_ba
            << Entries{bare(u"/m/a.mp3"_s), {u"Name"_s, QString()}};
        // The inner braces are one default-made entry, so a list of one empty entry is expected
        // here, not an empty list.
        QTest::newRow("record cut off, no comma") << "#EXTINF:-1"_ba << Entries{{}};
        QTest::newRow("record cut off after directives")
            << "#EXTINF:-1,N\r\n#EXTALB:A\r\n"_ba << Entries{{u"N"_s, QString()}};
        QTest::newRow("comma in a bare path")
            << "/m/Foo, Bar.mp3\r\n/m/x.mp3\r\n"_ba
            << Entries{bare(u"/m/Foo, Bar.mp3"_s), bare(u"/m/x.mp3"_s)};
        QTest::newRow("comma in a record's path")
            << "#EXTINF:-1,N\r\n/m/Foo, Bar.mp3\r\n"_ba << Entries{{u"N"_s, u"/m/Foo, Bar.mp3"_s}};
        // The first comma ends the length field; later commas, "=" and the blanks at both ends
        // belong to the name.
        QTest::newRow("name verbatim behind the first comma")
            << "#EXTINF:-1, A, B = C \r\n/m/a.mp3\r\n"_ba
            << Entries{{u" A, B = C "_s, u"/m/a.mp3"_s}};
        QTest::newRow("empty name")
            << "#EXTINF:-1,\r\n/m/a.mp3\r\n"_ba << Entries{{QString(), u"/m/a.mp3"_s}};
        QTest::newRow("blanks before #EXTINF")
            << "  #EXTINF:-1,N\r\n/m/a.mp3\r\n"_ba << Entries{{u"N"_s, u"/m/a.mp3"_s}};
        // Blanks may be part of a file name, so they are not trimmed and the path still matches
        // the file on disk.
        QTest::newRow("paths verbatim, blanks included")
            << "  /m/a.mp3 \r\n"_ba << Entries{bare(u"  /m/a.mp3 "_s)};
        QTest::newRow("relative path") << "song.mp3\r\n"_ba << Entries{{u"song"_s, u"song.mp3"_s}};
        QTest::newRow("#EXTINF on the first line without header")
            << "#EXTINF:-1,N\r\n/m/a.mp3\r\n"_ba << Entries{{u"N"_s, u"/m/a.mp3"_s}};
        // The literal is split before the "e" because a hex escape takes in as many hex digits as
        // follow: "\xDFe" would be read as one number. FC and DF are "ü" and "ß" in Windows-1252,
        // and the bytes are no valid UTF-8.
        QTest::newRow("Windows-1252") << "#EXTINF:-1,Gr\xFC\xDF"
                                         "e\r\n/m/M\xFCller.mp3\r\n"_ba
                                      << Entries{{u"Grüße"_s, u"/m/Müller.mp3"_s}};
        QTest::newRow("UTF-8") << "#EXTINF:-1,Gr\xC3\xBC\xC3\x9F"
                                  "e\r\n/m/M\xC3\xBCller.mp3\r\n"_ba
                               << Entries{{u"Grüße"_s, u"/m/Müller.mp3"_s}};
        // The mark FF FE announces little-endian UTF-16, so line ends have to be found as two-byte
        // units: CR LF is 0D 00 0A 00 here.
        QTest::newRow("UTF-16 LE with its mark")
            << QByteArray("\xFF\xFE") +
                   utf16(u"#EXTM3U\r\n#EXTINF:-1,Grüße €\r\n/m/ß.mp3\r\n"_s, false)
            << Entries{{u"Grüße €"_s, u"/m/ß.mp3"_s}};
        QTest::newRow("UTF-16 BE with its mark, LF only")
            << QByteArray("\xFE\xFF") + utf16(u"/m/日本.mp3\n/m/b.mp3"_s, true)
            << Entries{bare(u"/m/日本.mp3"_s), bare(u"/m/b.mp3"_s)};
        // The mark is dropped at the start of the file only. On the second line the same three
        // bytes are the character U+FEFF and stay in the path.
        QTest::newRow("a mark on a later line is a character")
            << "\xEF\xBB\xBF/m/a.mp3\r\n\xEF\xBB\xBF/m/b.mp3\r\n"_ba
            << Entries{bare(u"/m/a.mp3"_s), bare(u"\uFEFF/m/b.mp3"_s)};
        // The encoding is settled for each line on its own: the first is no valid UTF-8 and is
        // read as Windows-1252, the second is UTF-8, and both give "Müller". One decision for the
        // whole file would spoil one of them.
        QTest::newRow("line endings mixed line by line")
            << "/m/M\xFCller.mp3\r\n/m/M\xC3\xBCller.mp3\n"_ba
            << Entries{bare(u"/m/Müller.mp3"_s), bare(u"/m/Müller.mp3"_s)};
        QTest::newRow("quotes are characters")
            << "\"/m/a.mp3\"\r\n"_ba << Entries{bare(u"\"/m/a.mp3\""_s)};
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Entries, expected);
        const M3uFormat::ReadResult result = M3uFormat::read(bytes);
        QCOMPARE(result.entries, expected);
        QVERIFY(!result.full);
        QCOMPARE(result.problem, M3uFormat::Problem::None);
    }

    void writeIsByteExact()
    {
        // The middle entry is empty in both parts and must still take its two lines, an #EXTINF
        // line ending in the comma and a blank one, or it would vanish on reading. The last shows
        // that non-ASCII text is written as UTF-8 and that no mark precedes the header.
        const Entries entries{{u"Artist - Title"_s, u"/m/Artist - Title.mp3"_s},
                              {QString(), QString()},
                              {u"Grüße, =x"_s, u"  rel.mp3"_s}};
        QCOMPARE(M3uFormat::write(entries), "#EXTM3U\r\n"
                                            "#EXTINF:-1,Artist - Title\r\n/m/Artist - Title.mp3\r\n"
                                            "#EXTINF:-1,\r\n\r\n"
                                            "#EXTINF:-1,Gr\xC3\xBC\xC3\x9F"
                                            "e, =x\r\n  rel.mp3\r\n"_ba);
    }

    void notAnnouncedMark()
    {
        // The third value of the first entry asks for the extra line before its #EXTINF. The
        // second entry leaves it out, which shows that the mark holds for one entry and does not
        // carry over.
        const Entries entries{{u"A"_s, u"/m/a.mp3"_s, true}, {u"B"_s, u"/m/b.mp3"_s}};
        const QByteArray bytes = "#EXTM3U\r\n#VANDREL:noannounce\r\n#EXTINF:-1,A\r\n/m/a.mp3\r\n"
                                 "#EXTINF:-1,B\r\n/m/b.mp3\r\n"_ba;
        QCOMPARE(M3uFormat::write(entries), bytes);
        QCOMPARE(M3uFormat::read(bytes).entries, entries);
        QCOMPARE(M3uFormat::write(M3uFormat::read(bytes).entries), bytes);
        // Any letter case, before a bare path; a mark with no entry after it marks nothing.
        QCOMPARE(M3uFormat::read("#vandrel:NoAnnounce\r\n/m/c.mp3\r\n#VANDREL:noannounce\r\n"_ba)
                     .entries,
                 (Entries{{friendly(u"/m/c.mp3"_s), u"/m/c.mp3"_s, true}}));
    }

    void emptyPlaylistIsTheHeaderAlone()
    {
        QCOMPARE(M3uFormat::write({}), "#EXTM3U\r\n"_ba);
        QVERIFY(M3uFormat::read(M3uFormat::write({})).entries.isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::newRow("plain") << Entries{{u"A - B"_s, u"/m/A - B.mp3"_s}};
        QTest::newRow("commas") << Entries{{u"a, b,"_s, u"/m/Foo, Bar.mp3"_s}};
        // The second entry's path is a single blank. Outside a record such a line would be
        // skipped, so it survives because it follows an #EXTINF line.
        QTest::newRow("equals and blanks")
            << Entries{{u"  =x= "_s, u"  /m/=.mp3  "_s}, {u" "_s, u" "_s}};
        QTest::newRow("non-ASCII") << Entries{{u"Grüße – 日本 😀"_s, u"/Müsik/ß€.mp3"_s}};
        QTest::newRow("empty names and paths")
            << Entries{{QString(), QString()}, {QString(), u"/m/a.mp3"_s}, {u"n"_s, QString()}};
        // A name is out of danger because it stands behind the comma on its #EXTINF line, and
        // "#comment.mp3" because it comes directly after one.
        QTest::newRow("texts that look like keywords")
            << Entries{{u"#EXTINF:-1,x"_s, u"#comment.mp3"_s}, {u"#EXTM3U"_s, u"x.mp3"_s}};
        // The second entry has the mark's own text as its name; on the #EXTINF line it must be
        // read as a name and not as a mark.
        QTest::newRow("not announced") << Entries{{u"a"_s, u"/m/a.mp3"_s, true},
                                                  {u"#VANDREL:noannounce"_s, u"b"_s, true},
                                                  {u"c"_s, u"/m/c.mp3"_s}};
    }
    void roundTrip()
    {
        QFETCH(Entries, entries);
        QCOMPARE(M3uFormat::read(M3uFormat::write(entries)).entries, entries);
    }

    void overflowStopsAtTheLimit()
    {
        QByteArray bytes;
        // Five entries too many, numbered from 0, so the last one kept has the number maxEntries -
        // 1.
        for (int k = 0; k < maxEntries + 5; ++k)
            bytes += "/m/" + QByteArray::number(k) + ".mp3\n";
        const M3uFormat::ReadResult result = M3uFormat::read(bytes);
        QCOMPARE(result.entries.size(), maxEntries);
        QVERIFY(result.full);
        QCOMPARE(result.entries.last().path, u"/m/%1.mp3"_s.arg(maxEntries - 1));
    }

    void readingStopsAtTheLimit()
    {
        // Far more than the limit: what is read of the device stays near what the limit needs.
        QByteArray bytes;
        // The lines come to 1,388,890 bytes in total, so reading the whole device first would
        // leave its position far above the 65,536 bytes allowed below.
        for (int k = 0; k < 100000; ++k)
            bytes += "/m/" + QByteArray::number(k) + ".mp3\r\n";
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The second argument lowers the limit to 10 entries for this call.
        const M3uFormat::ReadResult result = M3uFormat::read(buffer, 10);
        QCOMPARE(result.entries.size(), 10);
        QVERIFY(result.full);
        QVERIFY2(buffer.pos() <= 64 * 1024, qPrintable(QString::number(buffer.pos())));
    }

    void exactlyTheLimitIsNotFull()
    {
        // The list is full only when something is left over beyond the limit. Reporting it on
        // reaching the limit would warn about a playlist that was read completely.
        Entries entries(maxEntries, {u"n"_s, u"p"_s});
        const M3uFormat::ReadResult result = M3uFormat::read(M3uFormat::write(entries));
        QCOMPARE(result.entries.size(), maxEntries);
        QVERIFY(!result.full);
    }

    void lineTooLongIsNoPlaylist_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entriesBefore");
        // 65,537 bytes, one more than longestLineIsAPath accepts.
        const QByteArray longLine(64 * 1024 + 1, 'a');
        QTest::newRow("NUL bytes") << QByteArray(300 * 1024, '\0') << 0;
        // Entries completed before the overlong line are still returned beside the problem.
        QTest::newRow("after two entries")
            << "/m/a.mp3\r\n#EXTINF:-1,x\r\n/m/b.mp3\r\n"_ba + longLine << 2;
        // The overlong line was to be the path of this record, so the record is dropped with it
        // and leaves no entry with a name and no path.
        QTest::newRow("as a record's path") << "#EXTINF:-1,x\r\n"_ba + longLine + "\r\n" << 0;
        // 40,000 characters are 80,000 bytes in UTF-16. The limit counts bytes, since as
        // characters the line would still fit in 64 * 1024.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") + utf16(QString(40000, u'x'), false) << 0;
    }
    void lineTooLongIsNoPlaylist()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entriesBefore);
        const M3uFormat::ReadResult result = M3uFormat::read(bytes);
        QCOMPARE(result.problem, M3uFormat::Problem::LineTooLong);
        QCOMPARE(result.entries.size(), entriesBefore);
    }

    void longestLineIsAPath()
    {
        // Exactly 64 KiB is accepted, and the line end is not counted in it.
        const QByteArray path(64 * 1024, 'p');
        const M3uFormat::ReadResult result = M3uFormat::read("#EXTM3U\r\n" + path + "\r\n");
        QCOMPARE(result.problem, M3uFormat::Problem::None);
        QCOMPARE(result.entries.size(), 1);
        QCOMPARE(result.entries[0].path.size(), path.size());
    }

    void lineEndsAcrossPieces_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("CR LF") << "\r\n"_ba << false;
        // A CR as the last byte of a piece may be a line end of its own or the first half of CR
        // LF; only the next piece tells. A wrong guess would show as an extra blank line or two
        // lines joined.
        QTest::newRow("CR") << "\r"_ba << false;
        QTest::newRow("UTF-16 CR LF") << "\r\n"_ba << true;
    }
    void lineEndsAcrossPieces()
    {
        // Lines of every length around the size of the pieces the file is read in, so that a
        // line end falls on every position of a piece's end.
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, bigEndian);
        Entries expected;
        // The big-endian row needs its mark in front, as without it the bytes would not be taken
        // for UTF-16.
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray();
        qsizetype length = 1;
        // 327,680 bytes, enough to cross the boundary of a 64 KiB piece several times.
        while (bytes.size() < 5 * 64 * 1024) {
            // The number of "x" starts at 2 and grows by 7 per line, 2, 9, 16 and so on, wrapping
            // after 3000. Because 7 and 3000 have no common factor, the lengths do not soon repeat
            // and the line ends keep shifting against the pieces.
            const QString path = u"/"_s + QString(length % 3000 + 1, u'x');
            length += 7;
            expected << bare(path);
            bytes += bigEndian ? utf16(path + QString::fromLatin1(lineEnd), true)
                               : path.toLatin1() + lineEnd;
        }
        const M3uFormat::ReadResult result = M3uFormat::read(bytes);
        QCOMPARE(result.problem, M3uFormat::Problem::None);
        // QCOMPARE leaves the test at the first mismatch, so a lost or doubled line is reported as
        // a plain difference in count.
        QCOMPARE(result.entries.size(), expected.size());
        QCOMPARE(result.entries, expected);
    }
};

QTEST_GUILESS_MAIN(TestM3uFormat)
#include "tst_m3uformat.moc"
