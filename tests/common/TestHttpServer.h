#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 that serves one body at every path (404 for /missing), for stream
// tests on machines without a network. With ranges it answers byte ranges, as file servers do;
// without, it sends the whole body every time, as many radio servers do. It answers on threads
// of its own, because the player waits for its preroll on the test's thread.
class TestHttpServer
{
public:
    explicit TestHttpServer(QByteArray body, bool ranges = true)
        : m_body(std::move(body)), m_ranges(ranges)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptAll(); });
    }

    ~TestHttpServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        ::close(m_listener);
        std::lock_guard lock(m_mutex);
        for (int client : m_clients)
            ::shutdown(client, SHUT_RDWR);
        for (std::thread& t : m_answering)
            t.join();
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool listening() const { return m_port != 0; }
    QString url(const QString& path) const
    {
        return u"http://127.0.0.1:"_qs + QString::number(m_port) + path;
    }

    // A URL on a port of 127.0.0.1 that nothing listens on.
    static QString closedPortUrl()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(s);
        return u"http://127.0.0.1:"_qs + QString::number(ntohs(address.sin_port)) + u"/gone.mp3"_qs;
    }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void acceptAll()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0 || m_stopping) {
                if (client >= 0)
                    ::close(client);
                return;
            }
            std::lock_guard lock(m_mutex);
            m_clients.push_back(client);
            m_answering.emplace_back([this, client] { answer(client); });
        }
    }

    void answer(int client)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        sendAll(client, response(request));
        ::shutdown(client, SHUT_WR);
        // Lets the client read to the end before the socket goes.
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        std::lock_guard lock(m_mutex);
        std::erase(m_clients, client);
        ::close(client);
    }

    QByteArray response(const QByteArray& request) const
    {
        const QByteArray path = request.split(' ').value(1);
        if (path.startsWith("/missing"))
            return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        qsizetype from = 0;
        const qsizetype range = m_ranges ? request.indexOf("\r\nRange: bytes=") : -1;
        if (range >= 0)
            from = request.mid(range + 15).split('-').value(0).toLongLong();
        from = std::clamp<qsizetype>(from, 0, m_body.size());
        const QByteArray part = m_body.mid(from);
        QByteArray head = range >= 0 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: audio/mpeg\r\nConnection: close\r\n";
        if (m_ranges)
            head += "Accept-Ranges: bytes\r\n";
        head += "Content-Length: " + QByteArray::number(part.size()) + "\r\n";
        if (range >= 0)
            head += "Content-Range: bytes " + QByteArray::number(from) + '-' +
                    QByteArray::number(m_body.size() - 1) + '/' +
                    QByteArray::number(m_body.size()) + "\r\n";
        return head + "\r\n" + part;
    }

    static void sendAll(int client, const QByteArray& data)
    {
        qsizetype sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(client, data.constData() + sent,
                                     static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    QByteArray m_body;
    bool m_ranges;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_answering;
};
