// The secret store on a session bus where no secret service runs: nothing is kept, and the
// window is told so, with no plain file written in its place.
#include "desktop/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class TestSecretStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Whatever a fallback would write lands here, where the test can see it.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(u"data"_s).toUtf8());
        // A bus that starts no service on demand, so that no secret service of the machine's
        // comes up on it.
        const QString config = m_home.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        file.close();
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        QVERIFY2(!daemon.isEmpty(), "dbus-daemon not found: install the Debian package dbus");
        m_bus.start(daemon, {u"--config-file="_s + config, u"--print-address=1"_s, u"--nofork"_s});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(QTest::qWaitFor([this] { return m_bus.canReadLine(); }, 10000));
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
        QVERIFY(QFile::remove(config));
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void noServiceKeepsNothing()
    {
        SecretStore store;
        std::optional<bool> kept;
        store.write(u"icecast://source@h:8000/live"_s, u"hunter2"_s, [&kept](bool k) { kept = k; });
        QTRY_VERIFY_WITH_TIMEOUT(kept.has_value(), 30000);
        QVERIFY(!*kept);

        std::optional<ISecretStore::Answer> answer;
        QString secret = u"unchanged"_s;
        store.read(u"icecast://source@h:8000/live"_s,
                   [&](ISecretStore::Answer a, const QString& s) {
                       answer = a;
                       secret = s;
                   });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
        QCOMPARE(*answer, ISecretStore::Answer::Unavailable);
        QCOMPARE(secret, QString());
        QCOMPARE(
            QDir(m_home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
