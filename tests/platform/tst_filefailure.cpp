#include "PlainUserAccess.h"
#include "TestMedia.h"

#include "platform/FileFailure.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using FileFailure::Reason;

class TestFileFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fromTheFileSystem_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Reason>("expected");
        const QString dir = m_dir.path();
        QTest::newRow("missing") << dir + u"/missing.mp3"_s << Reason::Missing;
        QTest::newRow("in a missing folder") << dir + u"/gone/a.mp3"_s << Reason::Missing;
        QTest::newRow("empty name") << QString() << Reason::Missing;
        QTest::newRow("empty file")
            << TestMedia::zeroByteFile(dir, u"empty.mp3"_s) << Reason::Empty;
        QTest::newRow("unreadable")
            << TestMedia::unreadableFile(dir, u"locked.mp3"_s) << Reason::Unreadable;
        QTest::newRow("named pipe")
            << TestMedia::namedPipe(dir, u"pipe.mp3"_s) << Reason::NotRegular;
        QTest::newRow("device") << u"/dev/null"_s << Reason::NotRegular;
        QTest::newRow("folder") << dir << Reason::NotRegular;
        // Only decoding tells garbage from sound.
        QTest::newRow("garbage bytes")
            << TestMedia::textFile(dir, u"garbage.mp3"_s, QByteArray(3000, '\x5A'))
            << Reason::Unknown;
    }

    // Tells without reading, and never waits on a pipe that nobody writes.
    void fromTheFileSystem()
    {
        QFETCH(QString, path);
        QFETCH(Reason, expected);
        QVERIFY(!path.isEmpty() || expected == Reason::Missing);
        std::optional<PlainUserAccess> plainUser;
        if (expected == Reason::Unreadable)
            plainUser.emplace();
        QElapsedTimer told;
        told.start();
        QCOMPARE(FileFailure::of(path), expected);
        QVERIFY(told.elapsed() < 1000);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFileFailure)
#include "tst_filefailure.moc"
