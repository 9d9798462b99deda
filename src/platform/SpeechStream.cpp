#include "platform/SpeechStream.h"

#include <gst/app/gstappsrc.h>

SpeechStream::~SpeechStream()
{
    shutdown();
}

bool SpeechStream::build(const QString& audioSink, int sampleRate)
{
    if (!initGstreamer() || sampleRate <= 0)
        return false;
    GstObjectPtr<GstElement> pipeline(gst_pipeline_new("vandrel-speech"));
    gst_object_ref_sink(pipeline.get());
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* output = makeOutputBin(audioSink, false, nullptr);
    if (output)
        // PulseAudio knows no announcement role; "event" (PipeWire's Notification) is nearest.
        setStreamRole(output, "event");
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

    if (gst_element_set_state(pipeline.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        return false;
    }
    m_pipeline = std::move(pipeline);
    m_source = source;
    m_output = output;
    m_sampleRate = sampleRate;
    return true;
}

quint64 SpeechStream::start(const QString& name)
{
    std::lock_guard lock(m_mutex);
    if (!m_pipeline)
        return 0;
    ++m_generation;
    m_phrases = 0;
    m_ending = false;
    m_samples = 0;
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(m_pipeline.get(), GST_STATE_READY);
        ++m_generation;
        return 0;
    }
    // Queued in order before the session's sound.
    GstTagList* tags = gst_tag_list_new(GST_TAG_TITLE, name.toUtf8().constData(), nullptr);
    gst_element_send_event(m_source, gst_event_new_tag(tags));
    return m_generation;
}

bool SpeechStream::addPhrase(quint64 generation)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation || m_ending)
        return false;
    ++m_phrases;
    return true;
}

void SpeechStream::stop()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_phrases = 0;
    m_ending = false;
    if (m_pipeline)
        gst_element_set_state(m_pipeline.get(), GST_STATE_READY);
}

void SpeechStream::shutdown()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    if (m_pipeline)
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
}

void SpeechStream::setVolume(double volume)
{
    setOutputVolume(m_output, volume);
}

bool SpeechStream::push(quint64 generation, const short* samples, int count)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation)
        return false;
    const auto bytes = static_cast<gsize>(count) * sizeof(short);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, samples, bytes);
    const auto rate = static_cast<guint64>(m_sampleRate);
    const GstClockTime begin = gst_util_uint64_scale(m_samples, GST_SECOND, rate);
    m_samples += static_cast<guint64>(count);
    GST_BUFFER_PTS(buffer) = begin;
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(m_samples, GST_SECOND, rate) - begin;
    gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer);
    return true;
}

void SpeechStream::phraseDone(quint64 generation)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation || m_phrases <= 0)
        return;
    if (--m_phrases == 0) {
        m_ending = true;
        gst_app_src_end_of_stream(GST_APP_SRC(m_source));
    }
}
