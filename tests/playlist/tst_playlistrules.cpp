#include "playlist/PlaylistRules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Rows are written with "\" as the folder separator and turned into the platform's own.
static QString native(QString path)
{
    return path.replace(u'\\', QChar(folderSeparator));
}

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
        QTest::newRow("longer extension keeps its dot")
            << native(u"C:\\Music\\song.flac"_s) << u"song."_s;
        QTest::newRow("one letter") << native(u"D:\\a.mp3"_s) << u"a"_s;
        QTest::newRow("no extension cuts the name") << native(u"C:\\Music\\abcde"_s) << u"a"_s;
        QTest::newRow("four characters") << native(u"C:\\Music\\abcd"_s) << QString();
        QTest::newRow("ends in the separator") << native(u"C:\\Music\\"_s) << QString();
        QTest::newRow("no separator") << u"song.mp3"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("last separator counts")
            << native(u"\\a - b\\c\\Tr - ack.wav"_s) << u"Tr - ack"_s;
        QTest::newRow("root") << native(u"\\x.mp3"_s) << u"x"_s;
#ifdef Q_OS_WIN
        QTest::newRow("other separator is a character") << u"C:/Music/song.mp3"_s << QString();
#else
        QTest::newRow("other separator is a character") << u"C:\\Music\\song.mp3"_s << QString();
        QTest::newRow("other separator inside the name")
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

    void artistAndTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedArtist");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("plain") << u"Artist - Title"_s << u"Artist"_s << u"Title"_s;
        QTest::newRow("first and last dash") << u"A - B - C"_s << u"A"_s << u"C"_s;
        QTest::newRow("dash inside the artist") << u"Hip-Hop Crew - Song"_s << u"Hi"_s << u"Song"_s;
        QTest::newRow("no blanks") << u"Artist-Title"_s << u"Artis"_s << u"itle"_s;
        QTest::newRow("blank before only") << u"Artist -Title"_s << u"Artist"_s << u"itle"_s;
        QTest::newRow("dash first") << u"-Title"_s << QString() << u"itle"_s;
        QTest::newRow("dash second") << u"X-Title"_s << QString() << u"itle"_s;
        QTest::newRow("dash last") << u"Artist -"_s << u"Artist"_s << QString();
        QTest::newRow("dash second to last") << u"Artist - "_s << u"Artist"_s << QString();
        QTest::newRow("no dash") << u"Song"_s << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("only a dash") << u"-"_s << QString() << QString();
        QTest::newRow("blanks kept") << u"  A  -  B  "_s << u"  A "_s << u" B  "_s;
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

QTEST_GUILESS_MAIN(TestPlaylistRules)
#include "tst_playlistrules.moc"
