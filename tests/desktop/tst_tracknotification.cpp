// The notification of a track that starts, against a notification server of the test's own.
#include "desktop/TrackNotification.h"

#include "FakeNotificationServer.h"
#include "PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestTrackNotification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void eachTrackReplacesTheLast_data();
    void eachTrackReplacesTheLast();
    void noServerIsQuiet();

private:
    // One bus serves the whole run, because QDBusConnection::sessionBus() keeps a single
    // connection for the process.
    PrivateBus m_bus;
    // New for each test and each row, so shown starts out empty.
    std::unique_ptr<FakeNotificationServer> m_server;
};

void TestTrackNotification::initTestCase()
{
    const QString error = m_bus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestTrackNotification::init()
{
    // Only creates the object; a test decides itself when to call serve(), and noServerIsQuiet
    // depends on the name being free until then.
    m_server = std::make_unique<FakeNotificationServer>();
}

void TestTrackNotification::cleanup()
{
    // Destroyed between runs so that no server is left over for the next one.
    m_server.reset();
}

void TestTrackNotification::eachTrackReplacesTheLast_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QUrl>("cover");
    QTest::addColumn<QString>("body");

    QTest::newRow("with a cover") << u"Artist"_s << u"Title"_s
                                  << QUrl(u"file:///c/Vandrel/art/ab12.png"_s) << u"Artist"_s;
    // The body may be read as markup; the summary never is.
    QTest::newRow("markup in the names is plain text")
        << u"Simon & <Garfunkel>"_s << u"Title <b>"_s << QUrl()
        << u"Simon &amp; &lt;Garfunkel&gt;"_s;
}

void TestTrackNotification::eachTrackReplacesTheLast()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QUrl, cover);
    QFETCH(QString, body);

    QVERIFY(m_server->serve(m_bus.client()));
    TrackNotification notification;
    notification.show(artist, title, cover);
    // The call travels over the bus, so the event loop has to run until the server has it.
    QTRY_COMPARE(m_server->shown.size(), 1);
    const FakeNotificationServer::Shown first = m_server->shown[0];
    QCOMPARE(first.app, u"Vandrel"_s);
    // Zero means that there is no earlier notification to replace.
    QCOMPARE(first.replaces, 0u);
    QCOMPARE(first.icon, u"vandrel"_s);
    QCOMPARE(first.summary, title);
    QCOMPARE(first.body, body);
    QCOMPARE(first.actions, QStringList());
    QCOMPARE(first.timeout, -1);
    QCOMPARE(first.hints.value(u"desktop-entry"_s).toString(), u"vandrel"_s);
    // Without a cover the hint must be absent altogether, not present with an empty value.
    QCOMPARE(first.hints.contains(u"image-path"_s), cover.isValid());
    if (cover.isValid())
        QCOMPARE(first.hints.value(u"image-path"_s).toString(), cover.toString());

    // The server's id is back once a later round trip on the same connection is.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                       u"org.freedesktop.DBus"_s, u"GetId"_s));
    // Lets the reply to the first notification reach the object, which needs the id in it for the
    // next show().
    QCoreApplication::processEvents();
    notification.show(u"Next"_s, u"Track"_s, {});
    QTRY_COMPARE(m_server->shown.size(), 2);
    // The id given to the first notification comes back as the one to replace.
    QCOMPARE(m_server->shown[1].replaces, 41u);
    QCOMPARE(m_server->shown[1].summary, u"Track"_s);
    // In the row with a cover, this shows that the first track's picture is not carried over.
    QVERIFY(!m_server->shown[1].hints.contains(u"image-path"_s));
}

void TestTrackNotification::noServerIsQuiet()
{
    QVERIFY(!m_bus.client().interface()->isServiceRegistered(FakeNotificationServer::name()));
    TrackNotification notification;
    notification.show(u"A"_s, u"B"_s, {});
    // Must come before serve(), or the call could still be on its way when the server appears.
    m_bus.sync();
    QVERIFY(m_server->serve(m_bus.client()));
    // A notification asked for while there was none is not shown late.
    m_bus.sync();
    // Checked once after the sync, as there is no arrival to wait for.
    QVERIFY(m_server->shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestTrackNotification)
#include "tst_tracknotification.moc"
