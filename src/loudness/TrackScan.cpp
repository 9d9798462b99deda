/*
 * Decodes a file through a GStreamer pipeline into a LoudnessMeter and reports loudness, peak and
 * length. start() runs measure() on a thread and posts the result back to the object's own thread.
 * Within the pipeline, onContinue() and onPad() settle which stream is decoded and linked, and
 * onSample() fills a Sink on the streaming thread. measure() meanwhile waits on the bus for the
 * end, an error or a stop, and reads the Sink only after shutting the pipeline down.
 */
#include "loudness/TrackScan.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"
#include "platform/GstSupport.h"
#include "platform/LoudnessMeter.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

#include <memory>

namespace {

// How often a running scan looks whether it is to stop.
constexpr GstClockTime stopPoll = 50 * GST_MSECOND;

// Filled on the streaming thread, read once the pipeline is down.
struct Sink
{
    // Null until the first sample with a readable format; still null at the end means no sound
    // came.
    std::unique_ptr<LoudnessMeter> meter;
    int channels = 0;
    int rate = 0;
    quint64 frames = 0;
};

GstFlowReturn onSample(GstAppSink* appsink, gpointer data)
{
    auto& sink = *static_cast<Sink*>(data);
    GstSample* sample = gst_app_sink_pull_sample(appsink);
    if (!sample)
        return GST_FLOW_EOS;
    GstAudioInfo info;
    if (const GstCaps* caps = gst_sample_get_caps(sample);
        caps && gst_audio_info_from_caps(&info, caps)) {
        // A chained stream may change its format; the meter keeps the first one's, and what
        // comes in another is left out rather than measured wrongly.
        if (!sink.meter) {
            sink.channels = GST_AUDIO_INFO_CHANNELS(&info);
            sink.rate = GST_AUDIO_INFO_RATE(&info);
            sink.meter = std::make_unique<LoudnessMeter>(sink.channels, sink.rate);
        }
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        // Mapping comes last, so a buffer refused by the other checks is never left mapped.
        if (sink.channels == GST_AUDIO_INFO_CHANNELS(&info) &&
            sink.rate == GST_AUDIO_INFO_RATE(&info) && buffer &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // A frame is one sample for each channel: 4096 bytes of stereo floats are 4096 / (4 *
            // 2) = 512 frames.
            const std::size_t frames = map.size / (sizeof(float) * std::size_t(sink.channels));
            sink.meter->add(reinterpret_cast<const float*>(map.data), frames);
            sink.frames += frames;
            gst_buffer_unmap(buffer, &map);
        }
    }
    gst_sample_unref(sample);
    // Samples left out also return OK, so the stream runs on to its end.
    return GST_FLOW_OK;
}

void onPad(GstElement*, GstPad* pad, gpointer data)
{
    GstObjectPtr<GstPad> input(gst_element_get_static_pad(static_cast<GstElement*>(data), "sink"));
    // The first audio pad takes the only input; further audio streams stay unlinked and
    // unmeasured.
    if (gst_pad_is_linked(input.get()))
        return;
    // The pad may not have settled its caps yet; then those it could carry are asked for. Either
    // call hands over a reference, released once below.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* format =
        gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (format && g_str_has_prefix(gst_structure_get_name(format), "audio/"))
        gst_pad_link(pad, input.get());
    gst_caps_unref(caps);
}

// Pictures and other streams beside the sound are not decoded at all.
gboolean onContinue(GstElement*, GstPad*, GstCaps* caps, gpointer)
{
    const GstStructure* format =
        gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (!format)
        return TRUE;
    const char* name = gst_structure_get_name(format);
    // FALSE stops decoding here and the pad is exposed as it is, still with its picture or text
    // caps, which onPad() does not link.
    return !(g_str_has_prefix(name, "video/") || g_str_has_prefix(name, "image/") ||
             g_str_has_prefix(name, "text/") || g_str_has_prefix(name, "subpicture/"));
}

} // namespace

TrackScan::TrackScan(QObject* parent) : QObject(parent) {}

TrackScan::~TrackScan()
{
    // Seen by measure() at its next look, at most about one stopPoll later while it waits on the
    // bus. The join is needed because destroying a joinable std::thread ends the program.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool TrackScan::start(const QString& path)
{
    if (m_running)
        return false;
    // The thread of a finished scan stays joinable, and assigning over it would end the program.
    // It has already posted its result, so the wait is short.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_stop = false;
    m_thread = std::thread([this, path] {
        const Result result = measure(path, &m_stop);
        // Dropped with this object when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, path, result] {
                // Cleared before the signal, so a slot can start the next scan at once.
                m_running = false;
                Q_EMIT finished(path, result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

TrackScan::Result TrackScan::measure(const QString& path, const std::atomic<bool>* stop)
{
    Result result;
    const LocalFile info(path);
    if (!info.isFile() || !info.isReadable())
        return result;
    // From here on an early return means NoAudio, which also covers a pipeline that cannot be
    // built.
    result.outcome = Outcome::NoAudio;
    if (info.size() == 0 || !initGstreamer())
        return result;

    GstObjectPtr<GstElement> pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstElement* decode = gst_element_factory_make("uridecodebin", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    if (!decode || !convert || !filter || !appsink) {
        // No bin owns the elements yet. Each has only a floating reference, which is sunk and then
        // dropped to free it.
        for (GstElement* element : {decode, convert, filter, appsink})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return result;
    }
    gst_bin_add_many(GST_BIN(pipeline.get()), decode, convert, filter, appsink, nullptr);
    // onSample() relies on this format for its cast and its frame count. Rate and channels are
    // left open, so they follow the file.
    GstCaps* floats = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
    g_object_set(filter, "caps", floats, nullptr);
    gst_caps_unref(floats);
    if (!gst_element_link_many(convert, filter, appsink, nullptr))
        return result;

    const QByteArray uri = EntryLocation::url(info.absoluteFilePath()).toEncoded();
    g_object_set(decode, "uri", uri.constData(), nullptr);
    g_signal_connect(decode, "pad-added", G_CALLBACK(onPad), convert);
    g_signal_connect(decode, "autoplug-continue", G_CALLBACK(onContinue), nullptr);

    // Lives on this stack while the callbacks hold its address, so no return may come between here
    // and the change to the NULL state.
    Sink sink;
    // Without sync the samples are not held back to the clock, so decoding runs at full speed.
    g_object_set(appsink, "sync", FALSE, "emit-signals", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, &sink, nullptr);

    GstObjectPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    bool ended = false;
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        for (;;) {
            if (stop && *stop) {
                result.outcome = Outcome::Stopped;
                break;
            }
            GstMessagePtr message(gst_bus_timed_pop_filtered(
                bus.get(), stopPoll, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
            // Nothing within stopPoll: go round and look at stop again.
            if (!message)
                continue;
            ended = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
            break;
        }
    }
    // Down before the sink is read: no streaming thread is left to fill it.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    // A stopped scan leaves here with its outcome kept. An error leaves as NoAudio, even when part
    // of the file was decoded.
    if (!ended || !sink.meter || sink.frames == 0)
        return result;
    result.outcome = Outcome::Measured;
    result.level = {sink.meter->loudness(), sink.meter->peak()};
    // Only measured frames count: 441000 frames at 44100 Hz are 10 seconds.
    result.seconds = double(sink.frames) / sink.rate;
    return result;
}
