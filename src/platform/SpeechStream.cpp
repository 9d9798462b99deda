#include "platform/SpeechStream.h"

#include <gst/app/gstappsrc.h>

using namespace std::chrono_literals;

namespace {

// How long Load waits for the output to open before it lets that happen on its own.
constexpr auto BuildWait = 300ms;

// The session's start, on the stream's thread. From NULL the desktop's output goes directly to
// the sink it chose before, which spares its look for a working one, unless that sink does not
// connect (its sound server is gone): then it looks afresh.
bool play(GstElement* bin, GstElement* output, QByteArray& chosen)
{
    if (GST_STATE(bin) == GST_STATE_NULL && !connectChosenOutput(output, chosen))
        setSilentOutput(output, false);
    const bool playing = gst_element_set_state(bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    chosen = playing ? chosenOutput(output) : QByteArray();
    return playing;
}

} // namespace

SpeechStream::Flow::~Flow()
{
    drop();
}

void SpeechStream::Flow::started(quint64 session)
{
    std::lock_guard lock(mutex);
    if (session != generation)
        return;
    playing = true;
    for (GstBuffer* buffer : std::exchange(held, {}))
        send(buffer);
    if (ending)
        gst_app_src_end_of_stream(GST_APP_SRC(source));
}

void SpeechStream::Flow::send(GstBuffer* buffer)
{
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
}

void SpeechStream::Flow::drop()
{
    for (GstBuffer* buffer : std::exchange(held, {}))
        gst_buffer_unref(buffer);
}

SpeechStream::SpeechStream() : m_thread(nullptr) {}

SpeechStream::~SpeechStream()
{
    stop();
    // The pipeline goes down on its own thread, after whatever is still queued there.
    if (GstElement* pipeline = m_pipeline.release())
        m_thread.post([pipeline] {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        });
}

bool SpeechStream::build(const QString& audioSink, int sampleRate)
{
    if (!initGstreamer() || sampleRate <= 0)
        return false;
    GstObjectPtr<GstElement> pipeline(gst_pipeline_new("vandrel-speech"));
    gst_object_ref_sink(pipeline.get());
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* output = makeOutputBin(audioSink, false, OutputUse::Voice, nullptr);
    if (output)
        // A volume of its own at the sound server, apart from the music and from the desktop's
        // event sounds. PulseAudio remembers it by the id; PipeWire's session manager by the
        // role, which is none of the standard ones.
        setStreamRole(output, "announcement", "vandrel-voice");
    if (!source || !output) {
        if (source)
            gst_object_unref(gst_object_ref_sink(source));
        if (output)
            gst_object_unref(gst_object_ref_sink(output));
        return false;
    }
    gst_bin_add_many(GST_BIN(pipeline.get()), source, output, nullptr);
    if (!gst_element_link(source, output))
        return false;

    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                        G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                        sampleRate, "channels", G_TYPE_INT, 1, nullptr);
    // Whole phrases may queue up ahead of the sound: they are small.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "block", FALSE,
                 "max-bytes", guint64{0}, nullptr);
    gst_caps_unref(caps);

    // An output that cannot open at all is no output; one that takes long is left to it.
    auto result = std::make_shared<GstStateChangeReturn>(GST_STATE_CHANGE_ASYNC);
    const quint64 ready = m_thread.post([bin = pipeline.get(), output, result, flow = m_flow] {
        *result = gst_element_set_state(bin, GST_STATE_READY);
        flow->chosenOutput = chosenOutput(output);
        gst_element_set_state(bin, GST_STATE_NULL);
    });
    if (m_thread.waitFor(ready, BuildWait) && *result == GST_STATE_CHANGE_FAILURE) {
        m_thread.post([bin = pipeline.release()] { gst_object_unref(bin); });
        return false;
    }
    m_pipeline = std::move(pipeline);
    m_flow->source = source;
    m_output = output;
    m_sampleRate = sampleRate;
    return true;
}

void SpeechStream::setMixTap(OutputTap tap)
{
    if (!m_output)
        return;
    untapOutput(m_output, std::exchange(m_mixTapId, 0));
    if (tap)
        m_mixTapId = tapOutput(m_output, std::move(tap));
}

quint64 SpeechStream::start(const QString& name)
{
    std::lock_guard lock(m_flow->mutex);
    if (!m_pipeline)
        return 0;
    const quint64 session = ++m_flow->generation;
    m_phrases = 0;
    m_samples = 0;
    m_flow->ending = false;
    m_flow->playing = false;
    // A failure shows as an error on the bus, or as a session that makes no headway.
    m_thread.post(
        [flow = m_flow, bin = m_pipeline.get(), output = m_output, session, title = name.toUtf8()] {
            if (!play(bin, output, flow->chosenOutput))
                return;
            // Queued in order before the session's sound: the desktop's mixer shows it by name.
            gst_element_send_event(flow->source, gst_event_new_tag(gst_tag_list_new(
                                                     GST_TAG_TITLE, title.constData(), nullptr)));
            flow->started(session);
        });
    return session;
}

bool SpeechStream::addPhrase(quint64 generation)
{
    std::lock_guard lock(m_flow->mutex);
    if (generation != m_flow->generation || m_flow->ending)
        return false;
    ++m_phrases;
    return true;
}

void SpeechStream::stop()
{
    std::lock_guard lock(m_flow->mutex);
    ++m_flow->generation;
    m_phrases = 0;
    m_flow->ending = false;
    m_flow->playing = false;
    m_flow->drop();
    if (m_pipeline)
        m_thread.post([bin = m_pipeline.get()] { gst_element_set_state(bin, GST_STATE_NULL); });
}

void SpeechStream::setVolume(double volume)
{
    setOutputVolume(m_output, volume);
}

bool SpeechStream::current(quint64 generation)
{
    std::lock_guard lock(m_flow->mutex);
    return generation == m_flow->generation;
}

double SpeechStream::madeSeconds(quint64 generation)
{
    std::lock_guard lock(m_flow->mutex);
    if (generation != m_flow->generation || m_sampleRate <= 0)
        return 0;
    return static_cast<double>(m_samples) / m_sampleRate;
}

bool SpeechStream::push(quint64 generation, const short* samples, int count)
{
    std::lock_guard lock(m_flow->mutex);
    if (generation != m_flow->generation)
        return false;
    const auto bytes = static_cast<gsize>(count) * sizeof(short);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, samples, bytes);
    const auto rate = static_cast<guint64>(m_sampleRate);
    const GstClockTime begin = gst_util_uint64_scale(m_samples, GST_SECOND, rate);
    m_samples += static_cast<guint64>(count);
    GST_BUFFER_PTS(buffer) = begin;
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(m_samples, GST_SECOND, rate) - begin;
    if (m_flow->playing)
        m_flow->send(buffer);
    else
        m_flow->held.push_back(buffer);
    return true;
}

bool SpeechStream::phraseDone(quint64 generation)
{
    std::lock_guard lock(m_flow->mutex);
    if (generation != m_flow->generation || m_phrases <= 0)
        return false;
    return --m_phrases == 0;
}

void SpeechStream::endIfDone(quint64 generation)
{
    std::lock_guard lock(m_flow->mutex);
    if (generation != m_flow->generation || m_phrases > 0 || m_flow->ending)
        return;
    m_flow->ending = true;
    if (m_flow->playing)
        gst_app_src_end_of_stream(GST_APP_SRC(m_flow->source));
}
