/*
 * Checks what WindowSystemEnvironment does to QT_XCB_NO_MITSHM: from construction until started()
 * the variable must read 1 unless the user had set it, and after started() it must be as it was
 * before. Each data row gives those three states.
 */
#include "app/WindowSystemEnvironment.h"

#include <QTest>

class TestWindowSystemEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedImagesOffForThisProcessOnly_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("whileStarting");
        QTest::addColumn<QByteArray>("afterwards");
        QTest::newRow("not set") << QByteArray() << QByteArray("1") << QByteArray();
        QTest::newRow("the user's own") << QByteArray("0") << QByteArray("0") << QByteArray("0");
    }

    // The window system starts without shared-memory images; the programs we start later
    // inherit nothing of it but what the user set.
    void sharedImagesOffForThisProcessOnly()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, whileStarting);
        QFETCH(QByteArray, afterwards);
        constexpr const char* name = "QT_XCB_NO_MITSHM";
        if (user.isNull())
            qunsetenv(name);
        else
            qputenv(name, user);
        WindowSystemEnvironment environment;
        QCOMPARE(qgetenv(name), whileStarting);
        environment.started();
        // qgetenv() alone would not do, since QCOMPARE takes a null and an empty array as equal
        // and a variable left set but empty would pass.
        QCOMPARE(qEnvironmentVariableIsSet(name), !afterwards.isNull());
        QCOMPARE(qgetenv(name), afterwards);
        qunsetenv(name);
    }
};

QTEST_GUILESS_MAIN(TestWindowSystemEnvironment)
#include "tst_windowsystemenvironment.moc"
