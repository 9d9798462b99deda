// The media player on one GStreamer playbin, created on the first file and kept for the
// player's life (the hidden players that are only ever stopped never build one).
//
// All calls come from the Qt thread. setFileName opens at once: READY, new uri, PAUSED, then
// a wait of at most OpenTimeout for the preroll, woken from the bus sync handler by
// async-done or an error. Later bus messages (end of stream, errors) reach the Qt thread
// through GstBusBridge; a flushing step (open, seek, play from the end) makes those still
// queued stale. Sound goes through our own volume element ahead of the output, so the gain
// here never fights the desktop's volume of the stream; every change of it is a short ramp.
// Where the default output finds no device, autoaudiosink plays into a fake sink that keeps
// time; the player tells that once.
#include "platform/MediaPlayer.h"

#include "platform/GainRamp.h"
#include "platform/GstBusBridge.h"
#include "platform/GstSupport.h"
#include "platform/TagReader.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

constexpr auto OpenTimeout = 5s;
// Up to this many seconds into a new file a volume change starts the sound again.
constexpr double FreshStart = 0.2;

// Filled by the bus sync handler while setFileName waits for the preroll.
struct OpenWait
{
    std::mutex mutex;
    std::condition_variable woken;
    bool armed = false;
    bool done = false;
    bool failed = false;
};

} // namespace

struct MediaPlayer::Pipeline
{
    ~Pipeline()
    {
        if (playbin)
            gst_element_set_state(playbin.get(), GST_STATE_NULL);
    }

    GstObjectPtr<GstElement> playbin;
    GstElement* output = nullptr;
    GstElement* gain = nullptr;
    std::unique_ptr<GainRamp> ramp;
    std::shared_ptr<OpenWait> wait = std::make_shared<OpenWait>();
    std::unique_ptr<GstBusBridge> bus;
};

MediaPlayer::MediaPlayer(QString audioSink, QObject* parent)
    : QObject(parent), m_audioSink(std::move(audioSink))
{}

MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::ensurePipeline()
{
    if (m_pipeline)
        return true;
    if (!initGstreamer())
        return false;
    auto pipeline = std::make_unique<Pipeline>();
    pipeline->playbin.reset(gst_element_factory_make("playbin", nullptr));
    if (!pipeline->playbin)
        return false;
    gst_object_ref_sink(pipeline->playbin.get());
    GstElement* output = makeOutputBin(m_audioSink, true, nullptr);
    if (!output)
        return false;
    setStreamRole(output, "music");
    // Video and subtitles are never shown: a file that has only those is no track for us.
    // Audio alone, without playbin's own volume and converters: the output bin converts and
    // sets the gain, and every buffer would otherwise pass a second chain doing the same.
    g_object_set(pipeline->playbin.get(), "audio-sink", output, "video-sink",
                 gst_element_factory_make("fakesink", nullptr), "text-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    gst_util_set_object_arg(G_OBJECT(pipeline->playbin.get()), "flags", "audio+native-audio");
    pipeline->output = output;
    ::setOutputVolume(output, m_outputVolume);
    pipeline->gain = gst_bin_get_by_name(GST_BIN(output), GainElementName);
    if (pipeline->gain)
        gst_object_unref(pipeline->gain); // the bin keeps it alive
    GstElement* playbin = pipeline->playbin.get();
    std::shared_ptr<OpenWait> wait = pipeline->wait;
    pipeline->bus = std::make_unique<GstBusBridge>(
        playbin, this,
        [wait, playbin](GstMessage* message) {
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            std::lock_guard lock(wait->mutex);
            if (wait->armed) {
                if (type == GST_MESSAGE_ERROR)
                    wait->failed = wait->done = true;
                else if (type == GST_MESSAGE_ASYNC_DONE &&
                         GST_MESSAGE_SRC(message) == GST_OBJECT(playbin))
                    wait->done = true;
                wait->woken.notify_all();
                return true;
            }
            return type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR;
        },
        [this](GstMessage* message) {
            if (!m_open)
                return;
            GstElement* bin = m_pipeline->playbin.get();
            CurrentPosition();
            m_state = Stopped;
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                m_atEnd = true;
                gst_element_set_state(bin, GST_STATE_PAUSED);
            } else {
                // A decoding error ends the track; Play starts it again from the top.
                m_atEnd = false;
                resetPipeline(true);
            }
            Q_EMIT ended();
        });
    if (pipeline->gain)
        pipeline->ramp = std::make_unique<GainRamp>(pipeline->gain, gainForVolume(m_volume));
    if (gst_element_set_state(playbin, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return false;
    m_pipeline = std::move(pipeline);
    return true;
}

void MediaPlayer::checkOutput()
{
    // Only a prerolled output has chosen its device; before that it holds a placeholder.
    if (std::exchange(m_outputChecked, true) || !m_audioSink.trimmed().isEmpty() ||
        !outputFellBack(m_pipeline->output))
        return;
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT noAudioOutput(); }, Qt::QueuedConnection);
}

void MediaPlayer::close()
{
    m_fresh = false;
    m_open = false;
    m_atEnd = false;
    m_state = Stopped;
    m_artist.clear();
    m_title.clear();
    m_album.clear();
    m_lastPosition = 0;
    if (m_pipeline) {
        resetPipeline(std::exchange(m_failed, false));
        m_pipeline->bus->nextGeneration();
    }
}

void MediaPlayer::resetPipeline(bool afterError)
{
    // After an error only NULL clears the pipeline for the next file.
    GstElement* bin = m_pipeline->playbin.get();
    if (afterError)
        gst_element_set_state(bin, GST_STATE_NULL);
    gst_element_set_state(bin, GST_STATE_READY);
}

bool MediaPlayer::setFileName(const QString& path)
{
    m_fileName = path;
    close();
    // A stream's URL goes to playbin as it is; it ends when the server ends it.
    const QByteArray streamUri = path.toUtf8();
    const bool stream = gst_uri_has_protocol(streamUri.constData(), "http") ||
                        gst_uri_has_protocol(streamUri.constData(), "https");
    const QFileInfo info(path);
    if (path.isEmpty() || (!stream && (!info.isFile() || !info.isReadable() || info.size() == 0)))
        return false;
    if (!ensurePipeline())
        return false;

    GstElement* playbin = m_pipeline->playbin.get();
    const QByteArray uri =
        stream ? streamUri : QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), nullptr);
    if (m_pipeline->ramp)
        m_pipeline->ramp->jumpTo(gainForVolume(m_volume));

    OpenWait& wait = *m_pipeline->wait;
    {
        std::lock_guard lock(wait.mutex);
        wait.armed = true;
        wait.done = wait.failed = false;
    }
    const GstStateChangeReturn change = gst_element_set_state(playbin, GST_STATE_PAUSED);
    bool opened = false;
    {
        std::unique_lock lock(wait.mutex);
        if (change == GST_STATE_CHANGE_FAILURE)
            wait.failed = true;
        else if (change != GST_STATE_CHANGE_ASYNC)
            wait.done = true;
        else
            wait.woken.wait_for(lock, OpenTimeout, [&wait] { return wait.done; });
        opened = wait.done && !wait.failed;
        wait.armed = false;
    }
    gint audioStreams = 0;
    if (opened)
        g_object_get(playbin, "n-audio", &audioStreams, nullptr);
    if (audioStreams <= 0) {
        m_failed = true;
        close();
        return false;
    }
    m_pipeline->bus->nextGeneration();
    m_open = true;
    // Many stream servers take no byte ranges: going back to the start would end the stream.
    m_fresh = !stream;
    checkOutput();
    if (stream)
        return true;
    const TagReader tags(info.absoluteFilePath());
    m_artist = tags.artist();
    m_title = tags.title();
    m_album = tags.album();
    return true;
}

QString MediaPlayer::FileName() const
{
    return m_fileName;
}

bool MediaPlayer::Play()
{
    if (!m_open)
        return false;
    if (m_atEnd)
        seek(0);
    if (gst_element_set_state(m_pipeline->playbin.get(), GST_STATE_PLAYING) ==
        GST_STATE_CHANGE_FAILURE) {
        m_state = Stopped;
        return false;
    }
    m_state = Playing;
    return true;
}

void MediaPlayer::Pause()
{
    if (m_state != Playing)
        return;
    gst_element_set_state(m_pipeline->playbin.get(), GST_STATE_PAUSED);
    m_state = Paused;
}

void MediaPlayer::Stop()
{
    if (!m_open)
        return;
    // The position stays where it was; the caller sets it back to the start.
    gst_element_set_state(m_pipeline->playbin.get(), GST_STATE_PAUSED);
    m_state = Stopped;
}

double MediaPlayer::CurrentPosition() const
{
    if (!m_open)
        return 0;
    gint64 position = 0;
    if (gst_element_query_position(m_pipeline->playbin.get(), GST_FORMAT_TIME, &position) &&
        position >= 0)
        m_lastPosition = static_cast<double>(position) / GST_SECOND;
    return m_lastPosition;
}

double MediaPlayer::Duration() const
{
    gint64 duration = 0;
    if (!m_open ||
        !gst_element_query_duration(m_pipeline->playbin.get(), GST_FORMAT_TIME, &duration) ||
        duration < 0)
        return 0;
    return static_cast<double>(duration) / GST_SECOND;
}

void MediaPlayer::setCurrentPosition(double seconds)
{
    if (m_open)
        seek(std::max(0.0, seconds));
}

void MediaPlayer::seek(double seconds)
{
    m_fresh = false;
    const auto target = static_cast<gint64>(seconds * GST_SECOND);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // The flush drops whatever passed at another level: the new start is at the current one.
    if (m_pipeline->ramp)
        m_pipeline->ramp->jumpTo(gainForVolume(m_volume));
    if (!gst_element_seek_simple(m_pipeline->playbin.get(), GST_FORMAT_TIME, flags, target))
        return;
    m_pipeline->bus->nextGeneration();
    m_lastPosition = seconds;
    m_atEnd = false;
}

int MediaPlayer::PlayState() const
{
    return m_state;
}

void MediaPlayer::setVolume(long hundredthsDb)
{
    const long volume = std::min(hundredthsDb, 0L);
    if (std::exchange(m_volume, volume) == volume || !m_pipeline || !m_pipeline->ramp)
        return;
    // The preroll, and what followed it right after Play, passed the gain at the old volume
    // and waits in the sink: a track that starts lowered would begin with a loud blip. At the
    // very start of a file, decode it again from the top at the new gain.
    if (std::exchange(m_fresh, false) && CurrentPosition() < FreshStart)
        seek(0);
    else
        m_pipeline->ramp->rampTo(gainForVolume(m_volume));
}

void MediaPlayer::setOutputVolume(double volume)
{
    m_outputVolume = volume;
    if (m_pipeline)
        ::setOutputVolume(m_pipeline->output, volume);
}

long MediaPlayer::Volume() const
{
    return m_volume;
}

QString MediaPlayer::GetMediaInfoString(int n, bool* ok) const
{
    // Nothing open has no tags, which is no failure to read them.
    if (ok)
        *ok = true;
    if (!m_open)
        return {};
    if (n == 9)
        return m_artist;
    if (n == 8)
        return m_title;
    return {};
}
