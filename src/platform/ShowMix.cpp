// Each input is an appsrc of the mix's pipeline, fed from a pad probe on an output's master
// volume (tapOutput): what passes there is what is heard, with the gain, the duck, the fades
// and the listener's volume. The output's own pipeline gains no element: without a mix, or
// once it has finished, the probe is gone and the outputs play exactly as before.
//
// The mix runs on the system clock, live, from a silent source into audiomixer, so it runs on
// when no input sounds. A buffer is stamped where the input's last one ended, so the sound of
// one input stays whole however fast its output takes it (the voice's output takes a whole
// phrase at once); when the input has been quiet, or has fallen behind the mix, it starts
// again at the mix's time now. The music's outputs take their sound some 0.2 s before it is
// heard, the voice's at once: in the mix the voice lies that much later over the music.

#include "platform/ShowMix.h"

#include "platform/GstBusBridge.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The mix takes a buffer up to this late; one that comes later is left out.
constexpr GstClockTime MixLatency = 200 * GST_MSECOND;
constexpr GstClockTime MixBlock = 50 * GST_MSECOND;

QString errorText(GstMessage* message)
{
    GError* reported = nullptr;
    gst_message_parse_error(message, &reported, nullptr);
    const GErrorPtr failure(reported);
    return failure ? QString::fromUtf8(failure->message) : QString();
}

GstClockTime runningTime(GstElement* pipeline)
{
    GstClock* clock = gst_element_get_clock(pipeline);
    if (!clock)
        return GST_CLOCK_TIME_NONE;
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    const GstClockTime base = gst_element_get_base_time(pipeline);
    return now >= base ? now - base : 0;
}

} // namespace

struct ShowMix::Input
{
    void push(GstBuffer* buffer, GstCaps* caps)
    {
        GstAudioInfo info;
        if (!gst_audio_info_from_caps(&info, caps) || GST_AUDIO_INFO_BPF(&info) <= 0 ||
            GST_AUDIO_INFO_RATE(&info) <= 0)
            return;
        const gsize frames = gst_buffer_get_size(buffer) / gsize(GST_AUDIO_INFO_BPF(&info));
        if (frames == 0)
            return;
        std::lock_guard lock(mutex);
        if (!source)
            return;
        const GstClockTime now = runningTime(pipeline);
        if (!GST_CLOCK_TIME_IS_VALID(now))
            return;
        const bool resync = !GST_CLOCK_TIME_IS_VALID(next) || next < now;
        const GstClockTime at = resync ? now : next;
        const GstClockTime duration =
            gst_util_uint64_scale(frames, GST_SECOND, guint64(GST_AUDIO_INFO_RATE(&info)));
        next = at + duration;
        GstBuffer* stamped = gst_buffer_copy(buffer);
        GST_BUFFER_PTS(stamped) = at;
        GST_BUFFER_DTS(stamped) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DURATION(stamped) = duration;
        if (resync)
            GST_BUFFER_FLAG_SET(stamped, GST_BUFFER_FLAG_DISCONT);
        GstSample* sample = gst_sample_new(stamped, caps, nullptr, nullptr);
        gst_app_src_push_sample(GST_APP_SRC(source), sample);
        gst_sample_unref(sample);
        gst_buffer_unref(stamped);
    }

    void close()
    {
        std::lock_guard lock(mutex);
        source = nullptr;
    }

    std::mutex mutex;
    // Both held by the mix's pipeline, which outlives every push: close comes first.
    GstElement* source = nullptr;
    GstElement* pipeline = nullptr;
    GstClockTime next = GST_CLOCK_TIME_NONE;
};

// The end of the stream, seen on the streaming thread.
struct ShowMix::Ending
{
    std::mutex mutex;
    std::condition_variable reached;
    bool done = false;
    // The first error, when one ended the stream.
    std::optional<QString> failure;
};

ShowMix::ShowMix(QObject* receiver, std::function<void(const QString&)> onError)
    : m_receiver(receiver), m_onError(std::move(onError)), m_ending(std::make_shared<Ending>())
{}

ShowMix::~ShowMix()
{
    finish(std::chrono::milliseconds{0});
}

bool ShowMix::build(int inputs, const QString& branch, QString* error, Start startAt)
{
    if (!initGstreamer() || m_pipeline)
        return false;
    const QString format =
        u"audio/x-raw,format=F32LE,layout=interleaved,rate=%1,channels=2"_s.arg(Rate);
    // The mix moves in blocks of MixBlock, ten times longer than the mixer's own default: each
    // block wakes the mixer, the encoder and the writer once.
    QString launch =
        u"audiotestsrc is-live=true wave=silence samplesperbuffer=%4 ! %1 ! audiomixer "
        u"name=vandrel-mix latency=%2 output-buffer-duration=%5 ! %1 ! %3"_s.arg(format)
            .arg(MixLatency)
            .arg(branch)
            .arg(gst_util_uint64_scale(MixBlock, Rate, GST_SECOND))
            .arg(MixBlock);
    // An input that tells no latency holds the mix until its first sound.
    const QString latency =
        startAt == Start::Now ? u" min-latency=0 max-latency=%1"_s.arg(GST_SECOND) : QString();
    for (int i = 0; i < inputs; ++i)
        launch += u" appsrc name=vandrel-in%1 is-live=true format=time block=false max-bytes=0%3 ! "
                  u"audioconvert ! audioresample ! %2 ! vandrel-mix."_s.arg(i)
                      .arg(format, latency);
    GError* raw = nullptr;
    GstElement* pipeline = gst_parse_launch(launch.toUtf8().constData(), &raw);
    GErrorPtr parseError(raw);
    if (parseError || !pipeline) {
        if (error)
            *error = parseError ? QString::fromUtf8(parseError->message) : QString();
        if (pipeline)
            gst_object_unref(gst_object_ref_sink(pipeline));
        return false;
    }
    m_pipeline.reset(GST_ELEMENT(gst_object_ref_sink(pipeline)));
    const GstObjectPtr<GstClock> clock(gst_system_clock_obtain());
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock.get());
    for (int i = 0; i < inputs; ++i) {
        auto input = std::make_shared<Input>();
        GstObjectPtr<GstElement> source(
            gst_bin_get_by_name(GST_BIN(pipeline), u"vandrel-in%1"_s.arg(i).toUtf8().constData()));
        input->pipeline = pipeline;
        input->source = source.get(); // the pipeline keeps it
        m_inputs.push_back(std::move(input));
    }
    m_bus = std::make_unique<GstBusBridge>(
        pipeline, m_receiver,
        [ending = m_ending](GstMessage* message) {
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
                std::lock_guard lock(ending->mutex);
                if (type == GST_MESSAGE_ERROR && !ending->failure)
                    ending->failure = errorText(message);
                ending->done = true;
                ending->reached.notify_all();
            }
            return type != GST_MESSAGE_ERROR;
        },
        [this](GstMessage* message) {
            GError* reported = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &reported, &debug);
            const GErrorPtr failure(reported);
            const QString reason = failure ? QString::fromUtf8(failure->message) : QString();
            m_errorDetail = QString::fromUtf8(debug);
            g_free(debug);
            m_failed = true;
            halt();
            if (m_onError)
                m_onError(reason);
        });
    return true;
}

bool ShowMix::start()
{
    if (!m_pipeline)
        return false;
    m_running =
        gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    return m_running;
}

bool ShowMix::finish(std::chrono::milliseconds wait, QString* error)
{
    if (!m_pipeline)
        return true;
    for (const auto& input : m_inputs)
        input->close();
    std::optional<QString> failure;
    if (!m_failed && wait.count() > 0 && std::exchange(m_running, false)) {
        // What came in last is mixed once the latency has passed: the end waits for it.
        std::this_thread::sleep_for(std::chrono::nanoseconds(MixLatency));
        gst_element_send_event(m_pipeline.get(), gst_event_new_eos());
        std::unique_lock lock(m_ending->mutex);
        m_ending->reached.wait_for(lock, wait, [this] { return m_ending->done; });
        // An error still on its way to the receiver, or one the end itself met (the last
        // write), would be lost with the bus.
        failure = m_ending->failure;
    }
    if (m_bus)
        m_bus->close();
    halt();
    m_bus.reset();
    m_pipeline.reset();
    if (failure && error)
        *error = *failure;
    return !failure;
}

void ShowMix::halt()
{
    m_running = false;
    for (const auto& input : m_inputs)
        input->close();
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
}

OutputTap ShowMix::tap(int index) const
{
    if (index < 0 || index >= int(m_inputs.size()))
        return {};
    return [input = m_inputs[size_t(index)]](const TappedSound& sound) {
        input->push(sound.buffer, sound.caps);
    };
}

GstElement* ShowMix::element(const char* name) const
{
    if (!m_pipeline)
        return nullptr;
    GstElement* found = gst_bin_get_by_name(GST_BIN(m_pipeline.get()), name);
    if (found)
        gst_object_unref(found); // the pipeline holds it
    return found;
}

double ShowMix::seconds() const
{
    if (!m_pipeline || !m_running)
        return 0;
    const GstClockTime now = runningTime(m_pipeline.get());
    return GST_CLOCK_TIME_IS_VALID(now) ? double(now) / GST_SECOND : 0;
}
