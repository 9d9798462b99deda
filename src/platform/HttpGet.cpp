/*
 * Makes one HTTP/1.0 GET over a plain non-blocking socket and picks the status and body out of the
 * raw bytes that come back. A request is connected, sent and read in turn, and the waits of all
 * three steps count down to one shared deadline, so a slow step leaves less for the next. Failure
 * shows as status 0, without a reason. The blocking call can also run on a detached thread, which
 * queues its answer to the application's thread.
 */
#include "platform/HttpGet.h"

#include <QCoreApplication>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HttpGet {

namespace {

using Clock = std::chrono::steady_clock;

// The most of an answer kept: the server's answers to these requests are a few lines.
constexpr qsizetype BodyLimit = qsizetype{64} * 1024;

// Owns the descriptor, so each early return in get closes it; -1 stands for no connection and is
// left alone. Copying is off because two owners would close the same number twice.
class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Never negative, since poll takes a negative timeout as "wait forever". At 0 poll still reports
// what is ready already.
int msLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// True also when poll reports an error or a hang-up; the caller's next socket call then finds out
// which. A signal restarts the wait with only the time that is left.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, msLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

int connectTo(const Request& request, Clock::time_point deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = request.host.toUtf8();
    const QByteArray port = QByteArray::number(request.port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int result = -1;
    for (addrinfo* a = found; a && result < 0 && msLeft(deadline) > 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int error = 0;
        socklen_t length = sizeof error;
        // A non-blocking connect usually ends in EINPROGRESS. Writable then means only that the
        // attempt is over; SO_ERROR tells whether it succeeded.
        if ((::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ||
             (errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline) &&
              ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)))
            result = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return result;
}

bool sendAll(int fd, const QByteArray& data, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // May take only part of the data, hence the offset. Without MSG_NOSIGNAL, a connection
        // closed by the server would raise SIGPIPE and by default end the process.
        const ssize_t n =
            ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

int statusOf(const QByteArray& head)
{
    // "HTTP/1.0 200 OK"
    const QList<QByteArray> parts = head.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/"))
        return 0;
    bool ok = false;
    const int status = parts[1].toInt(&ok);
    return ok && status >= 100 && status <= 999 ? status : 0;
}

} // namespace

Answer get(const Request& request)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
    Socket socket(connectTo(request, deadline));
    if (socket.fd() < 0)
        return {};
    // An IPv6 address needs brackets to keep its colons apart from the port's: ::1 with port 8000
    // gives [::1]:8000.
    const QByteArray host =
        request.host.contains(u':') ? '[' + request.host.toUtf8() + ']' : request.host.toUtf8();
    QByteArray message = "GET " + request.target + " HTTP/1.0\r\nHost: " + host + ':' +
                         QByteArray::number(request.port) + "\r\nUser-Agent: Vandrel\r\n";
    if (!request.authorization.isEmpty())
        message += "Authorization: " + request.authorization + "\r\n";
    message += "Connection: close\r\n\r\n";
    if (!sendAll(socket.fd(), message, deadline))
        return {};

    QByteArray received;
    char buffer[4096];
    for (;;) {
        if (request.statusOnly && received.contains('\n'))
            break;
        // Checked before each read, so up to one buffer more than the limit can be kept. A timeout
        // here still leaves what has arrived to be parsed below.
        if (received.size() > BodyLimit || !waitFor(socket.fd(), POLLIN, deadline))
            break;
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            break;
        }
        received.append(buffer, n);
    }
    const qsizetype lineEnd = received.indexOf('\n');
    if (lineEnd < 0)
        return {};
    Answer answer;
    answer.status = statusOf(received.left(lineEnd).trimmed());
    const qsizetype bodyStart = received.indexOf("\r\n\r\n");
    if (answer.status != 0 && bodyStart >= 0)
        answer.body = received.mid(bodyStart + 4);
    return answer;
}

void later(const Request& request, std::function<void(const Answer&)> done)
{
    // The thread outlives this call, so it holds its own copies of the request and the callback.
    // Without an application object, done is not called.
    std::thread([request, done = std::move(done)] {
        const Answer answer = get(request);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [done, answer] { done(answer); }, Qt::QueuedConnection);
    }).detach();
}

} // namespace HttpGet
