#include "platform/GstBusBridge.h"

#include <QMetaObject>

GstBusBridge::GstBusBridge(GstElement* pipeline, QObject* receiver, Filter filter, Handler handler)
    : m_bus(gst_element_get_bus(pipeline)),
      m_shared(std::make_shared<Shared>(receiver, std::move(filter), std::move(handler)))
{
    // The bus may still call the handler briefly after it is replaced; the shared state lives
    // until GStreamer lets go of it.
    auto* held = new std::shared_ptr<Shared>(m_shared);
    gst_bus_set_sync_handler(m_bus.get(), &GstBusBridge::onSync, held, [](gpointer data) {
        delete static_cast<std::shared_ptr<Shared>*>(data);
    });
}

GstBusBridge::~GstBusBridge()
{
    m_shared->open = false;
    gst_bus_set_sync_handler(m_bus.get(), nullptr, nullptr, nullptr);
}

void GstBusBridge::close()
{
    std::lock_guard lock(m_shared->queueing);
    m_shared->open = false;
}

void GstBusBridge::nextGeneration()
{
    ++m_shared->generation;
}

GstBusSyncReply GstBusBridge::onSync(GstBus*, GstMessage* message, gpointer data)
{
    // A sync handler that drops a message owns it: the bus does not unref it. Each message
    // holds its source element, so one left behind keeps a whole decoder alive.
    GstMessagePtr owned(message);
    const std::shared_ptr<Shared> shared = *static_cast<std::shared_ptr<Shared>*>(data);
    if (!shared->open)
        return GST_BUS_DROP;
    if (shared->filter && shared->filter(message))
        return GST_BUS_DROP;
    std::lock_guard lock(shared->queueing);
    if (!shared->open)
        return GST_BUS_DROP;
    const quint64 stamp = shared->generation;
    auto held = std::shared_ptr<GstMessage>(owned.release(), GstMessageUnref());
    // Queued to the receiver: if it is gone by then, Qt drops the call with it.
    QMetaObject::invokeMethod(
        shared->receiver,
        [shared, held, stamp] {
            if (shared->open && shared->generation == stamp)
                shared->handler(held.get());
        },
        Qt::QueuedConnection);
    return GST_BUS_DROP;
}
