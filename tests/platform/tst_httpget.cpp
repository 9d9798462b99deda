#include "platform/HttpGet.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <future>

using namespace Qt::StringLiterals;

// The broadcast's requests against a server that answers, one that says nothing, one that
// streams on, and none at all.
class TestHttpGet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("statusOnly");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("update taken")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<message>Metadata "
                          "update successful</message>")
            << false << 200 << QByteArray("<message>Metadata update successful</message>");
        QTest::newRow("refused") << QByteArray("HTTP/1.0 401 Authentication Required\r\n\r\n")
                                 << false << 401 << QByteArray();
        QTest::newRow("a stream that never ends")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\n\r\nOggS") << true << 200
            << QByteArray("OggS");
        QTest::newRow("not HTTP") << QByteArray("hello\r\n") << false << 0 << QByteArray();
        QTest::newRow("silence") << QByteArray() << false << 0 << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, statusOnly);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray asked;
        QList<QTcpSocket*> open;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* client = server.nextPendingConnection();
            open.append(client);
            connect(client, &QTcpSocket::readyRead, client, [&, client] {
                asked += client->readAll();
                if (!asked.contains("\r\n\r\n") || reply.isEmpty())
                    return;
                client->write(reply);
                // The stream stays open; everything else ends after its answer.
                if (!statusOnly)
                    client->disconnectFromHost();
            });
        });

        HttpGet::Request request;
        request.host = u"127.0.0.1"_s;
        request.port = server.serverPort();
        request.target = "/admin/metadata?mount=%2Flive&song=Die%20%C3%84rzte";
        request.authorization = "Basic c291cmNlOnNlY3JldA==";
        request.timeoutMs = reply.isEmpty() ? 500 : 20000;
        request.statusOnly = statusOnly;
        auto answer = std::async(std::launch::async, [request] { return HttpGet::get(request); });
        QVERIFY(QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000));
        const HttpGet::Answer got = answer.get();
        QCOMPARE(got.status, status);
        QCOMPARE(got.body, body);
        QVERIFY2(asked.startsWith("GET /admin/metadata?mount=%2Flive&song=Die%20%C3%84rzte "
                                  "HTTP/1.0\r\n"),
                 asked.constData());
        QVERIFY(asked.contains(
            QByteArray("\r\nHost: 127.0.0.1:" + QByteArray::number(request.port) + "\r\n")));
        QVERIFY(asked.contains("\r\nAuthorization: Basic c291cmNlOnNlY3JldA==\r\n"));
        qDeleteAll(open);
    }

    void noServer()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        HttpGet::Request request;
        request.host = u"127.0.0.1"_s;
        request.port = server.serverPort();
        request.target = "/";
        server.close();
        QCOMPARE(HttpGet::get(request).status, 0);
    }

    // The answer reaches the main thread, after the call has returned.
    void later()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [client] {
                client->readAll();
                client->write("HTTP/1.0 404 Not Found\r\n\r\n");
                client->disconnectFromHost();
            });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        });
        HttpGet::Request request;
        request.host = u"127.0.0.1"_s;
        request.port = server.serverPort();
        request.target = "/live";
        int status = -1;
        Qt::HANDLE thread = nullptr;
        HttpGet::later(request, [&](const HttpGet::Answer& answer) {
            status = answer.status;
            thread = QThread::currentThreadId();
        });
        QCOMPARE(status, -1);
        QTRY_COMPARE_WITH_TIMEOUT(status, 404, 10000);
        QCOMPARE(thread, QThread::currentThreadId());
    }
};

QTEST_GUILESS_MAIN(TestHttpGet)
#include "tst_httpget.moc"
