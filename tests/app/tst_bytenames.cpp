// A track whose file name is no UTF-8 (old Latin-1 media), added every way there is, plays.
#include "PlaylistEntryText.h"
#include "TestMedia.h"

#include "app/CommandLine.h"
#include "desktop/DroppedFiles.h"
#include "locations/EntryLocation.h"
#include "platform/IMediaPlayer.h"
#include "platform/MediaPlayer.h"
#include "playlist/AddedFiles.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistLoader.h"
#include "ui/frmBrowse.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cstdio>

using namespace Qt::StringLiterals;

using Entries = QList<PlaylistEntry>;

namespace {

// 0xFF and 0xFE occur nowhere in valid UTF-8, so decoding this name to a QString leaves two
// U+FFFD, from which the bytes cannot be recovered.
const QByteArray badName = "bad\xFF\xFE.mp3";

} // namespace

// Both tests share one temporary folder. The played test runs once per data row: add() fetches
// entries by that row's route, every route must give the same single entry, and that entry is then
// played into a WAV file and measured. The walk test makes its own files through make(), whose
// record cleanupTestCase() needs to remove them.
class TestByteNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void playsAddedEveryWay_data();
    void playsAddedEveryWay();
    void folderWalkKeepsByteNames();

private:
    // Only the folder passes through encodeName; the name is appended as raw bytes, since a
    // QString could not carry them.
    QByteArray native(const QByteArray& name) const
    {
        return QFile::encodeName(m_dir.path()) + '/' + name;
    }
    // The file:// URL of a path in the folder, its bytes percent-encoded.
    QString urlOf(const QByteArray& name) const
    {
        // The slash is exempt from encoding so that separators survive. The result is pure ASCII:
        // badName ends up as bad%FF%FE.mp3.
        return QString::fromLatin1("file://" + native(name).toPercentEncoding("/"));
    }
    void add(const QString& way, Entries& entries);
    // Made by their bytes; removed last to first.
    bool make(const QByteArray& name, bool folder = false);

    QTemporaryDir m_dir;
    // Native paths in order of creation, so a folder stands before what it contains.
    QByteArrayList m_made;
};

void TestByteNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString tone =
        TestMedia::tone(m_dir.path(), u"tone.mp3"_s, 1.0, u"Artist"_s, u"Old Song"_s);
    QVERIFY(!tone.isEmpty());
    // The tone is made under a plain name first and renamed by bytes.
    QCOMPARE(std::rename(QFile::encodeName(tone).constData(), native(badName).constData()), 0);
    // Neighbours that sort on either side of badName, which the browser row relies on.
    for (const QString& other : {u"a.mp3"_s, u"c.mp3"_s})
        QVERIFY(!TestMedia::textFile(m_dir.path(), other, "never played").isEmpty());
    // As an older system wrote it: the name in its own bytes, no header.
    QVERIFY(!TestMedia::textFile(m_dir.path(), u"old.m3u"_s, badName + "\r\n").isEmpty());
}

void TestByteNames::cleanupTestCase()
{
    // QTemporaryDir, too, passes over these names.
    std::remove(native(badName).constData());
    // Backwards, because std::remove takes a directory only once it is empty.
    for (qsizetype k = m_made.size() - 1; k >= 0; --k)
        std::remove(m_made[k].constData());
}

bool TestByteNames::make(const QByteArray& name, bool folder)
{
    const QByteArray path = native(name);
    if (folder) {
        if (::mkdir(path.constData(), 0700) != 0)
            return false;
    } else {
        std::FILE* file = std::fopen(path.constData(), "w");
        if (!file)
            return false;
        std::fclose(file);
    }
    // Reached only after success, so a path that already existed is never recorded for removal.
    m_made << path;
    return true;
}

void TestByteNames::playsAddedEveryWay_data()
{
    QTest::addColumn<QString>("way");
    // The row name doubles as the value add() branches on; both M3U rows share its last branch.
    for (const char* way : {"browser", "drop", "command line", "M3U", "M3U written back"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

void TestByteNames::add(const QString& way, Entries& entries)
{
    if (way == u"browser"_s) {
        QString pfad = m_dir.path();
        frmBrowse browser(pfad, m_dir.path(), [&entries](const Entries& appended) {
            entries = appended;
            return int(appended.size());
        });
        QStringList shown;
        for (int row = 0; row < browser.filelist->count(); ++row)
            shown << browser.filelist->item(row)->text();
        // Where QDir's order puts it, with replacement characters.
        const QString name = u"bad\uFFFD\uFFFD.mp3"_s;
        // The exact match also shows that old.m3u is not listed, and it fixes row 1 as the file
        // selected next.
        QCOMPARE(shown, (QStringList{u"a.mp3"_s, name, u"c.mp3"_s}));
        browser.filelist->item(1)->setSelected(true);
        browser.cmdOk->click();
    } else if (way == u"drop"_s) {
        QMimeData dropped;
        dropped.setData(u"text/uri-list"_s, urlOf(badName).toLatin1() + "\r\n");
        entries = droppedEntries(dropped.urls());
    } else if (way == u"command line"_s) {
        // The raw arguments are kept beside their decoded text, because locations() gets both and
        // only argv is sure to hold the original bytes.
        const QByteArrayList argv{"vandrel", badName};
        QStringList arguments;
        for (const QByteArray& argument : argv)
            arguments << QString::fromLocal8Bit(argument);
        QCommandLineParser parser;
        CommandLine::setUp(parser);
        QVERIFY(parser.parse(arguments));
        entries = AddedFiles::entries(CommandLine::locations(parser, argv, m_dir.path()),
                                      m_dir.path(), AddedFiles::Order::AsGiven)
                      .entries;
    } else {
        entries = PlaylistLoader::load(m_dir.filePath(u"old.m3u"_s)).entries;
        if (way == u"M3U"_s)
            return;
        // The bytes stay in what Save PL writes, so the list still plays when read again.
        const QByteArray written = M3uFormat::write(entries);
        // Percent-encoded, the name is plain ASCII in the list, whereas old.m3u holds it raw.
        QVERIFY2(written.contains("/bad%FF%FE.mp3\r\n"), written.constData());
        QVERIFY(!TestMedia::textFile(m_dir.path(), u"new.m3u"_s, written).isEmpty());
        entries = PlaylistLoader::load(m_dir.filePath(u"new.m3u"_s)).entries;
    }
}

void TestByteNames::playsAddedEveryWay()
{
    QFETCH(QString, way);

    const QString kept = urlOf(badName);
    Entries entries;
    add(way, entries);
    // A failed check inside add() returns from add() alone, so the failure has to be picked up
    // here.
    if (QTest::currentTestFailed())
        return;
    // The display name shows replacement characters, while the path keeps the bytes as a URL.
    QCOMPARE(entries, (Entries{{u"bad\uFFFD\uFFFD"_s, kept}}));

    const QString location = EntryLocation::resolve(entries[0].path, m_dir.path());
    // Had the name gone through text on the way, %EF%BF%BD would stand here in place of %FF and
    // %FE.
    QCOMPARE(EntryLocation::url(location).toEncoded(), kept.toLatin1());
    const QString out = m_dir.filePath(u"out.wav"_s);
    {
        // The inner scope destroys the player before out.wav is read.
        MediaPlayer mp(u"wavenc ! filesink location=\""_s + out + u'"');
        QVERIFY(mp.setFileName(location));
        // The tags are read through the same bytes.
        QCOMPARE(mp.artist(), u"Artist"_s);
        QCOMPARE(mp.title(), u"Old Song"_s);
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 10000);
    }
    const auto wav = TestMedia::readWav(out);
    QVERIFY(wav);
    // The tone lasts one second; MP3 coding may pad it, hence more room above than below.
    QVERIFY2(wav->seconds() > 0.95 && wav->seconds() < 1.2,
             qPrintable(QString::number(wav->seconds())));
    // A file of the right length could still be silent.
    QVERIFY(TestMedia::rmsDbfs(*wav, 0.1, 0.9) > -12);
}

void TestByteNames::folderWalkKeepsByteNames()
{
    QVERIFY(QDir(m_dir.path()).mkdir(u"walk"_s));
    // The folder must exist before x.mp3 can be created in it.
    QVERIFY(make("walk/\xE9t\xE9", true));
    // A lone 0xE9 followed by no continuation byte decodes to one U+FFFD.
    for (const QByteArray& name : {"walk/\xE9t\xE9/x.mp3"_ba, "walk/b\xE9.mp3"_ba, "walk/a.mp3"_ba,
                                   "walk/z.mp3"_ba, "walk/two\nlines\xE9.mp3"_ba})
        QVERIFY(make(name));
    const QString walk = m_dir.filePath(u"walk"_s);
    const Entries inFolder{{u"x"_s, urlOf("walk/\xE9t\xE9/x.mp3")}};

    // Folders first, then the files, as a file manager lists them; a line break is refused in
    // these names too, since the display name would hold it.
    const AddedFiles::Result walked = AddedFiles::entries({walk}, {}, AddedFiles::Order::AsGiven);
    // Five files were made: four become entries and the one with the line break is refused.
    QCOMPARE(walked.refused.size(), 1);
    QVERIFY2(walked.refused[0].contains(u"line break"_s), qPrintable(walked.refused[0]));
    // Names that decode cleanly keep their ordinary path; only the others become URLs.
    QCOMPARE(walked.entries, (inFolder + Entries{{u"a"_s, walk + u"/a.mp3"_s},
                                                 {u"b\uFFFD"_s, urlOf("walk/b\xE9.mp3")},
                                                 {u"z"_s, walk + u"/z.mp3"_s}}));
    // Here the dropped folder's own name is not UTF-8, and its content must still be found.
    QCOMPARE(droppedEntries({QUrl(urlOf("walk/\xE9t\xE9"))}), inFolder);
}

QTEST_MAIN(TestByteNames)
#include "tst_bytenames.moc"
