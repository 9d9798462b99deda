#pragma once

#include "platform/GstSupport.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Carries bus messages of one pipeline from GStreamer's threads to the receiver's Qt thread.
//
// A bus sync handler sees each message on the thread that posts it. The filter runs there
// first (it may take the message, e.g. to wake a caller waiting for preroll); any message it
// leaves is queued to the receiver and handed to the handler on the receiver's thread, stamped
// with the generation current when it was posted. The handler runs only while that generation
// is still current, so nothing of a file or a stream left behind reaches the new one. Nothing
// polls: without messages there are no wake-ups.
//
// Owners put their pipeline into the NULL state before destroying the bridge, so no streaming
// thread is inside the filter then. An owner that leaves the pipeline to another thread to
// take down closes the bridge first: nothing reaches the receiver after close returns.
class GstBusBridge
{
public:
    // Runs on any thread; true when the message is taken and not queued.
    using Filter = std::function<bool(GstMessage*)>;
    using Handler = std::function<void(GstMessage*)>;

    GstBusBridge(GstElement* pipeline, QObject* receiver, Filter filter, Handler handler);
    ~GstBusBridge();
    GstBusBridge(const GstBusBridge&) = delete;
    GstBusBridge& operator=(const GstBusBridge&) = delete;

    // Makes every message queued so far stale. Any thread.
    void nextGeneration();
    // Receiver's thread: no message is handed on after this.
    void close();

private:
    struct Shared
    {
        // Spelt out for make_shared: clang before 16 cannot initialise an aggregate from
        // parentheses.
        Shared(QObject* r, Filter f, Handler h)
            : receiver(r), filter(std::move(f)), handler(std::move(h))
        {}

        QObject* receiver;
        Filter filter;
        Handler handler;
        std::atomic<quint64> generation{0};
        std::atomic<bool> open{true};
        // Held while a message is queued to the receiver, so close can wait that out.
        std::mutex queueing;
    };
    static GstBusSyncReply onSync(GstBus* bus, GstMessage* message, gpointer data);

    GstObjectPtr<GstBus> m_bus;
    std::shared_ptr<Shared> m_shared;
};
