#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The few plain HTTP requests the broadcast makes to its server (the title update, the look at a
// mount): one GET each, HTTP/1.0, the connection closed after the answer.
namespace HttpGet {

struct Request
{
    QString host;
    quint16 port = 0;
    // The path and query as sent, already percent-encoded.
    QByteArray target;
    // The whole Authorization header's value, or empty for none.
    QByteArray authorization;
    int timeoutMs = 5000;
    // The answer's status line is all that is wanted: a stream that never ends is left there.
    bool statusOnly = false;
};

struct Answer
{
    // 0 when no answer came: no connection, a timeout, or no status line.
    int status = 0;
    QByteArray body;
};

// Blocks for at most the request's timeout.
Answer get(const Request& request);

// Runs `get` on a thread of its own, so a server that does not answer never holds the caller;
// `done` is called on the application's main thread.
void later(const Request& request, std::function<void(const Answer&)> done);

} // namespace HttpGet
