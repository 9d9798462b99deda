#include "desktop/MediaTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// The menu entry and the icon as `cmake --install` lays them out under a prefix.
class TestDesktopFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installedInFreedesktopPlaces_data();
    void installedInFreedesktopPlaces();
    void entryIsValid();
    void entryStartsTheProgramWithItsIcon();
    void entryOpensWhatThePlayerReads();
    void pngIconIsSquareWithTransparency();
    void svgIconIsWellFormed();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    QMap<QString, QString> entryKeys() const;

    QTemporaryDir m_prefix;
};

void TestDesktopFile::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    const QString cmake = QStandardPaths::findExecutable(u"cmake"_s);
    QVERIFY2(!cmake.isEmpty(), "cmake not found");
    // The program is built at the top of the build tree, where the install script starts.
    const QString buildDir = QFileInfo(QStringLiteral(VANDREL_BINARY)).absolutePath();
    QProcess install;
    install.start(cmake, {u"--install"_s, buildDir, u"--component"_s, u"desktop"_s, u"--prefix"_s,
                          m_prefix.path()});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
}

void TestDesktopFile::installedInFreedesktopPlaces_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("menu entry") << u"share/applications/vandrel.desktop"_s;
    QTest::newRow("scalable icon") << u"share/icons/hicolor/scalable/apps/vandrel.svg"_s;
    QTest::newRow("64 pixel icon") << u"share/icons/hicolor/64x64/apps/vandrel.png"_s;
}

void TestDesktopFile::installedInFreedesktopPlaces()
{
    QFETCH(QString, file);

    QVERIFY2(QFileInfo(installed(file)).isFile(), qPrintable(file));
}

void TestDesktopFile::entryIsValid()
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    QVERIFY2(!validator.isEmpty(),
             "desktop-file-validate not found: install the Debian package desktop-file-utils");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installed(u"share/applications/vandrel.desktop"_s)});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray report = validate.readAll();
    // Hints and warnings count as well: the entry should be clean.
    QVERIFY2(validate.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
}

QMap<QString, QString> TestDesktopFile::entryKeys() const
{
    QMap<QString, QString> keys;
    QFile file(installed(u"share/applications/vandrel.desktop"_s));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

void TestDesktopFile::entryStartsTheProgramWithItsIcon()
{
    const QMap<QString, QString> keys = entryKeys();
    QCOMPARE(keys.value(u"Type"_s), u"Application"_s);
    QCOMPARE(keys.value(u"Name"_s), u"Vandrel"_s);
    // The installed program's name, found on the PATH, given the files or URLs to open.
    QCOMPARE(keys.value(u"Exec"_s),
             QFileInfo(QStringLiteral(VANDREL_BINARY)).fileName() + u" %U"_s);
    // The theme name of the icons installed beside it.
    QCOMPARE(keys.value(u"Icon"_s), u"vandrel"_s);
    const QStringList categories = keys.value(u"Categories"_s).split(u';', Qt::SkipEmptyParts);
    for (const QString& category : {u"AudioVideo"_s, u"Audio"_s, u"Player"_s})
        QVERIFY2(categories.contains(category), qPrintable(category));
}

// "Open With" offers the player for every type it adds to the playlist, as it tells MPRIS.
void TestDesktopFile::entryOpensWhatThePlayerReads()
{
    const QStringList types = entryKeys().value(u"MimeType"_s).split(u';', Qt::SkipEmptyParts);
    for (const QString& type : supportedMimeTypes())
        QVERIFY2(types.contains(type), qPrintable(type));
    for (const QString& type : {u"audio/mpeg"_s, u"audio/x-mpegurl"_s})
        QVERIFY2(types.contains(type), qPrintable(type));
    for (const QString& type : types)
        QVERIFY2(type.startsWith(u"audio/"_s) || type.contains(u"mpegurl"_s), qPrintable(type));
}

void TestDesktopFile::pngIconIsSquareWithTransparency()
{
    const QImage icon(installed(u"share/icons/hicolor/64x64/apps/vandrel.png"_s));
    QCOMPARE(icon.size(), QSize(64, 64));
    QVERIFY(icon.hasAlphaChannel());
    // The corners lie outside the rounded body.
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
}

void TestDesktopFile::svgIconIsWellFormed()
{
    QFile file(installed(u"share/icons/hicolor/scalable/apps/vandrel.svg"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), u"svg"_s);
    QVERIFY(!xml.attributes().value(u"viewBox"_s).isEmpty());
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

QTEST_GUILESS_MAIN(TestDesktopFile)
#include "tst_desktopfile.moc"
