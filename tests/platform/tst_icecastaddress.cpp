#include "platform/IcecastAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestIcecastAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("mount");
        QTest::addColumn<QString>("shown");

        QTest::newRow("whole") << u"icecast://dj:secret@radio.example:8010/live"_s << u"dj"_s
                               << u"secret"_s << u"radio.example"_s << 8010 << u"/live"_s
                               << u"icecast://dj@radio.example:8010/live"_s;
        QTest::newRow("no user") << u"icecast://radio.example/live.ogg"_s << u"source"_s
                                 << QString() << u"radio.example"_s << 8000 << u"/live.ogg"_s
                                 << u"icecast://source@radio.example:8000/live.ogg"_s;
        QTest::newRow("password only")
            << u"icecast://:pw@host:9000/a/b"_s << u"source"_s << u"pw"_s << u"host"_s << 9000
            << u"/a/b"_s << u"icecast://source@host:9000/a/b"_s;
        QTest::newRow("percent-encoded")
            << u"icecast://d%40j:p%3Aw%40rd%C3%A4@host/m"_s << u"d@j"_s << u"p:w@rdä"_s << u"host"_s
            << 8000 << u"/m"_s << u"icecast://d%40j@host:8000/m"_s;
        QTest::newRow("at in password")
            << u"icecast://source:a@b@host:8000/m"_s << u"source"_s << u"a@b"_s << u"host"_s << 8000
            << u"/m"_s << u"icecast://source@host:8000/m"_s;
        QTest::newRow("scheme in capitals")
            << u"ICECAST://host:8000/m"_s << u"source"_s << QString() << u"host"_s << 8000
            << u"/m"_s << u"icecast://source@host:8000/m"_s;
        QTest::newRow("ipv6") << u"icecast://source:x@[::1]:8001/m"_s << u"source"_s << u"x"_s
                              << u"::1"_s << 8001 << u"/m"_s << u"icecast://source@[::1]:8001/m"_s;
    }
    void parses()
    {
        QFETCH(QString, address);
        QString error;
        const auto target = IcecastAddress::parse(address, &error);
        QVERIFY2(target, qPrintable(error));
        QTEST(target->user, "user");
        QTEST(target->password, "password");
        QTEST(target->host, "host");
        QTEST(target->port, "port");
        QTEST(target->mount, "mount");
        QTEST(IcecastAddress::withoutPassword(*target), "shown");
    }

    // Each message says what is wrong, and none repeats the password.
    void refuses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");

        QTest::newRow("http") << u"http://source:secret@host:8000/live"_s << u"icecast://"_s;
        QTest::newRow("empty") << QString() << u"icecast://"_s;
        QTest::newRow("no host") << u"icecast://source:secret@:8000/live"_s << u"no server"_s;
        QTest::newRow("nothing") << u"icecast://"_s << u"no server"_s;
        QTest::newRow("port no number") << u"icecast://source:secret@host:80a/live"_s << u"port"_s;
        QTest::newRow("port empty") << u"icecast://source:secret@host:/live"_s << u"port"_s;
        QTest::newRow("port too big") << u"icecast://source:secret@host:65536/live"_s << u"port"_s;
        QTest::newRow("port zero") << u"icecast://source:secret@host:0/live"_s << u"port"_s;
        QTest::newRow("no mount") << u"icecast://source:secret@host:8000"_s << u"no mount"_s;
        QTest::newRow("bare slash") << u"icecast://source:secret@host:8000/"_s << u"no mount"_s;
    }
    void refuses()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!IcecastAddress::parse(address, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!error.contains(u"secret"_s));
    }
};

QTEST_GUILESS_MAIN(TestIcecastAddress)
#include "tst_icecastaddress.moc"
