// The media player on one GStreamer playbin, created on the first file and kept for the
// player's life (the hidden players that are only ever stopped never build one).
//
// All calls come from the Qt thread; state changes and seeks run in order on the pipeline's
// own PipelineThread, since a stalled sound server holds them. setFileName opens at once: the
// open job sets the new uri and PAUSED, then waits at most OpenTimeout for the preroll, woken
// from the bus sync handler by async-done or an error. The caller waits for that outcome while
// the state change makes headway; when it does not return within StallBound the sound server
// is taken as stalled, the file counts as open, and the outcome arrives later (a file that
// turns out unplayable then ends at once). While stalled no call waits at all. The file that
// opened last, unchanged since (FileStamp), is not waited for: the caller goes on at once (the
// announcement need not wait for the music's preroll), and the next call that needs the
// pipeline waits for the outcome instead.
//
// Every file starts from NULL, so the output is found afresh: after the sound server was restarted,
// or the sink went away, the next file plays on what is there now. The desktop's output goes
// straight to the sink it chose before, and looks again where that sink does not connect. Later bus
// messages (end of stream, errors) reach the Qt thread through GstBusBridge; a flushing step (open,
// seek, play from the end) makes those still queued stale. Sound goes through our own volume
// element ahead of the output, so the gain here never fights the desktop's volume of the stream;
// every change of it is a short ramp. What has passed the gain waits in the sink for a while (a
// tenth of a second and more with a sound server), so Pause and Stop fade the gain out at once and
// halt the pipeline only once the sink plays the silence, bounded by HaltBound; the player's state
// and position change at once. Play calls off a halt still waiting, or brings the gain back up
// after it. An ended or stopped track rests in READY, where no sound server stream or streaming
// thread is kept. Where the default output finds no device, autoaudiosink plays into a fake sink
// that keeps time; that, or the output failing mid-track, is an outage, told once until a file
// plays on a real output again.
#include "platform/MediaPlayer.h"

#include "locations/EntryLocation.h"
#include "locations/LocalFile.h"
#include "platform/GainRamp.h"
#include "platform/GstBusBridge.h"
#include "platform/GstSupport.h"
#include "platform/PipelineThread.h"
#include "platform/TagReader.h"

#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr auto OpenTimeout = 5s;
// A state change that takes longer than this waits for the sound server: the caller goes on.
constexpr auto StallBound = 300ms;
// Likewise a query: playbin holds its lock while a state change waits for the server.
constexpr auto QueryBound = 100ms;
// A length asked is taken as it is for this long, unless playbin tells of another.
constexpr auto DurationReuse = 1s;
// Up to this many seconds into a new file a volume change starts the sound again.
constexpr double FreshStart = 0.2;
// A halt waits at most this long for the silence to be heard, looking this often, and lets
// the sink play this far into the silence first.
constexpr auto HaltBound = 200ms;
constexpr auto HaltPoll = 5ms;
constexpr GstClockTime HaltMargin = 10 * GST_MSECOND;

// A Pause or Stop waiting for the faded-out sound to reach the sink. Each halt has a number;
// calling it off, or a newer one, makes the one waiting change nothing.
struct Halt
{
    std::mutex mutex;
    std::condition_variable woken;
    quint64 asked = 0;
    // The last halt that changed the state or was called off.
    quint64 done = 0;
    GstState state = GST_STATE_PAUSED;
};

// The halt job, on the pipeline's thread.
void haltWhenSilent(GstElement* bin, GainRamp& ramp, Halt& halt, quint64 number)
{
    const auto deadline = std::chrono::steady_clock::now() + HaltBound;
    std::unique_lock lock(halt.mutex);
    while (halt.asked == number && std::chrono::steady_clock::now() < deadline) {
        lock.unlock();
        const GstClockTime silent = ramp.settledAt();
        gint64 position = -1;
        const bool heard = GST_CLOCK_TIME_IS_VALID(silent) &&
                           gst_element_query_position(bin, GST_FORMAT_TIME, &position) &&
                           position >= 0 && GstClockTime(position) >= silent + HaltMargin;
        lock.lock();
        if (heard)
            break;
        halt.woken.wait_for(lock, HaltPoll, [&halt, number] { return halt.asked != number; });
    }
    if (halt.asked != number)
        return;
    halt.done = number;
    const GstState state = halt.state;
    lock.unlock();
    gst_element_set_state(bin, state);
}

// Playbin and a position and a length query made once per pipeline, so a query job does no
// lookups and allocates nothing. Shared with the query thread, which may outlive an answer.
struct TimeQueries
{
    explicit TimeQueries(GstElement* bin)
        : playbin(GST_ELEMENT(gst_object_ref(bin))),
          position(gst_query_new_position(GST_FORMAT_TIME)),
          duration(gst_query_new_duration(GST_FORMAT_TIME))
    {}
    ~TimeQueries()
    {
        gst_query_unref(position);
        gst_query_unref(duration);
        gst_object_unref(playbin);
    }
    TimeQueries(const TimeQueries&) = delete;
    TimeQueries& operator=(const TimeQueries&) = delete;

    // On the query thread only; -1 when playbin does not know.
    gint64 ask(bool length) const
    {
        gint64 value = -1;
        if (length) {
            gst_query_set_duration(duration, GST_FORMAT_TIME, -1);
            if (gst_element_query(playbin, duration))
                gst_query_parse_duration(duration, nullptr, &value);
        } else {
            gst_query_set_position(position, GST_FORMAT_TIME, -1);
            if (gst_element_query(playbin, position))
                gst_query_parse_position(position, nullptr, &value);
        }
        return value;
    }

    GstElement* playbin;
    GstQuery* position;
    GstQuery* duration;
};

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Filled by the bus sync handler while the open job waits for the preroll, and by the open
// job for setFileName.
struct OpenWait
{
    std::mutex mutex;
    std::condition_variable woken;
    bool armed = false;
    bool done = false;
    bool failed = false;
    bool outputFailed = false;
    // An error said the bytes are at fault (no type found, not decodable), or reading them.
    bool fileFault = false;
    bool readFault = false;
    // The open job's progress: its state change has returned; its outcome is known.
    bool returned = false;
    bool finished = false;
    bool opened = false;
    FileFailure::Reason failure = FileFailure::Reason::Unknown;
    // Only the open job uses it: the output is a silent one in place of the desktop's.
    bool silentOutput = false;
};

// From the output, or from playbin's part that links it up: that fails in the output's stead
// when the output offers no format at all, as a sound server without a sink does.
bool fromOutput(GstMessage* message, GstElement* output)
{
    GstObject* source = GST_MESSAGE_SRC(message);
    return source && (gst_object_has_as_ancestor(source, GST_OBJECT(output)) ||
                      g_str_equal(G_OBJECT_TYPE_NAME(source), "GstPlaySink"));
}

// Tells the wait of an error that says what is wrong with the file rather than the output.
void noteFileError(GstMessage* message, OpenWait& wait)
{
    GError* raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    const GErrorPtr error(raw);
    if (!error)
        return;
    if (error->domain == GST_RESOURCE_ERROR)
        wait.readFault = true;
    else if (error->domain == GST_STREAM_ERROR &&
             (error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND ||
              error->code == GST_STREAM_ERROR_WRONG_TYPE ||
              error->code == GST_STREAM_ERROR_DECODE || error->code == GST_STREAM_ERROR_DEMUX ||
              error->code == GST_STREAM_ERROR_FORMAT))
        wait.fileFault = true;
}

struct OpenOutcome
{
    bool opened = false;
    bool fellBack = false;
    FileFailure::Reason failure = FileFailure::Reason::Unknown;
};

// One try: PAUSED, and the wait for the preroll.
bool preroll(GstElement* bin, OpenWait& wait)
{
    std::unique_lock lock(wait.mutex);
    wait.armed = true;
    wait.returned = wait.done = wait.failed = wait.outputFailed = false;
    wait.fileFault = wait.readFault = false;
    lock.unlock();
    const GstStateChangeReturn change = gst_element_set_state(bin, GST_STATE_PAUSED);
    lock.lock();
    wait.returned = true;
    wait.woken.notify_all();
    if (change == GST_STATE_CHANGE_FAILURE)
        wait.failed = true;
    else if (change != GST_STATE_CHANGE_ASYNC)
        wait.done = true;
    else
        wait.woken.wait_for(lock, OpenTimeout, [&wait] { return wait.done; });
    wait.armed = false;
    return wait.done && !wait.failed;
}

// A failed preroll that may be the output's: an output that takes no format at all may fail
// where the decoders are chosen, before the output itself does.
bool outputMayHaveFailed(const OpenWait& wait)
{
    return wait.failed && (wait.outputFailed || (!wait.fileFault && !wait.readFault));
}

// The open job, on the pipeline's thread: the new uri up to the preroll, from NULL, where the
// output connects afresh: the desktop's output directly on the sink it chose at the last open
// (its look for a working one costs a connection to the sound server), or, where that sink does
// not connect, looking again. When the output fails (a sound server without a sink), the file
// plays on a silent output on the clock instead, as if there were no device: any failure that
// is not the file's own is tried once more on the silent output.
OpenOutcome openUri(GstElement* bin, GstElement* output, QByteArray& chosen, GstBusBridge& bus,
                    OpenWait& wait, const QByteArray& uri)
{
    wait.silentOutput = false;
    if (!connectChosenOutput(output, chosen))
        setSilentOutput(output, false);
    g_object_set(bin, "uri", uri.constData(), nullptr);
    bool prerolled = preroll(bin, wait);
    if (!prerolled && outputMayHaveFailed(wait)) {
        {
            std::lock_guard lock(wait.mutex);
            wait.returned = false;
        }
        gst_element_set_state(bin, GST_STATE_NULL);
        wait.silentOutput = setSilentOutput(output, true);
        prerolled = wait.silentOutput && preroll(bin, wait);
    }
    if (prerolled && !wait.silentOutput)
        chosen = chosenOutput(output);
    else if (!prerolled && outputMayHaveFailed(wait))
        chosen.clear();
    gint audioStreams = 0;
    if (prerolled)
        g_object_get(bin, "n-audio", &audioStreams, nullptr);
    OpenOutcome outcome{audioStreams > 0,
                        audioStreams > 0 && (wait.silentOutput || outputFellBack(output))};
    if (!outcome.opened) {
        using FileFailure::Reason;
        if (prerolled || (wait.failed && !wait.outputFailed && !wait.readFault))
            outcome.failure = Reason::NoAudio;
        else if (wait.outputFailed)
            outcome.failure = Reason::NoOutput;
    }
    if (outcome.opened)
        bus.nextGeneration();
    {
        std::lock_guard lock(wait.mutex);
        wait.opened = outcome.opened;
        wait.failure = outcome.failure;
        wait.finished = true;
        wait.woken.notify_all();
    }
    if (!outcome.opened)
        gst_element_set_state(bin, GST_STATE_NULL);
    return outcome;
}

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
    // A stream that starts afresh: nothing has passed at the old levels yet.
    void jumpTo(double level, double volume)
    {
        if (ramp)
            ramp->jumpTo(level);
        if (master)
            master->jumpTo(volume);
    }

    std::unique_ptr<GainRamp> ramp;
    // The listener's volume, on top of the gain: it glides as the gain does.
    std::unique_ptr<GainRamp> master;
    std::shared_ptr<OpenWait> wait = std::make_shared<OpenWait>();
    // The sink the desktop's output chose at the last open; only the open job uses it.
    QByteArray chosenOutput;
    // Set from the bus when playbin learns another length (an estimate that grew, a stream).
    std::shared_ptr<std::atomic<bool>> lengthChanged = std::make_shared<std::atomic<bool>>(false);
    Halt halt;
    std::unique_ptr<GstBusBridge> bus;
    std::shared_ptr<TimeQueries> queries;
};

MediaPlayer::MediaPlayer(QString audioSink, QObject* parent)
    : QObject(parent), m_audioSink(std::move(audioSink))
{}

MediaPlayer::~MediaPlayer()
{
    // The pipeline goes down on its own thread, after whatever is still queued there.
    if (m_pipeline) {
        callOffHalt();
        m_pipeline->bus->close();
        Pipeline* pipeline = m_pipeline.release();
        m_thread->post([pipeline] { delete pipeline; });
    }
}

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
    GstElement* output = makeOutputBin(m_audioSink, true, OutputUse::Music, nullptr);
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
    pipeline->gain = gst_bin_get_by_name(GST_BIN(output), GainElementName);
    if (pipeline->gain)
        gst_object_unref(pipeline->gain); // the bin keeps it alive
    GstElement* playbin = pipeline->playbin.get();
    std::shared_ptr<OpenWait> wait = pipeline->wait;
    pipeline->bus = std::make_unique<GstBusBridge>(
        playbin, this,
        [wait, playbin, output, lengthChanged = pipeline->lengthChanged](GstMessage* message) {
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            if (type == GST_MESSAGE_DURATION_CHANGED)
                *lengthChanged = true;
            std::lock_guard lock(wait->mutex);
            if (wait->armed) {
                if (type == GST_MESSAGE_ERROR) {
                    wait->failed = wait->done = true;
                    if (fromOutput(message, output))
                        wait->outputFailed = true;
                    else
                        noteFileError(message, *wait);
                } else if (type == GST_MESSAGE_ASYNC_DONE &&
                           GST_MESSAGE_SRC(message) == GST_OBJECT(playbin))
                    wait->done = true;
                wait->woken.notify_all();
                return true;
            }
            return type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR;
        },
        [this](GstMessage* message) {
            settle();
            if (!m_open)
                return;
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                // Paused or stopped, what ran out was the silence after the press.
                if (m_state != Playing)
                    m_endPending = m_state == Paused;
                else
                    trackEnded();
                return;
            }
            // An error ends the track; Play starts it again from the top. When the output
            // failed (the sound server went away, or its sink), the next file finds another.
            askPosition();
            callOffHalt();
            m_state = Stopped;
            m_ready = m_silenced = m_endPending = m_durationKnown = false;
            if (fromOutput(message, m_pipeline->output))
                outputLost();
            change([pipeline = m_pipeline.get(), gain = gainForVolume(m_volume),
                    volume = m_outputVolume] {
                pipeline->jumpTo(gain, volume);
                return int(gst_element_set_state(pipeline->playbin.get(), GST_STATE_NULL));
            });
            tellEnded();
        });
    if (pipeline->gain)
        pipeline->ramp = std::make_unique<GainRamp>(pipeline->gain, gainForVolume(m_volume));
    if (GstObjectPtr<GstElement> master{gst_bin_get_by_name(GST_BIN(output), VolumeElementName)})
        pipeline->master = std::make_unique<GainRamp>(master.get(), m_outputVolume);
    m_thread = std::make_unique<PipelineThread>(this);
    m_queries = std::make_unique<PipelineThread>(this);
    pipeline->queries = std::make_shared<TimeQueries>(playbin);
    m_pipeline = std::move(pipeline);
    if (m_mixTap)
        m_mixTapId = tapOutput(output, m_mixTap);
    return true;
}

void MediaPlayer::setMixTap(OutputTap tap)
{
    m_mixTap = std::move(tap);
    if (!m_pipeline)
        return;
    untapOutput(m_pipeline->output, std::exchange(m_mixTapId, 0));
    if (m_mixTap)
        m_mixTapId = tapOutput(m_pipeline->output, m_mixTap);
}

void MediaPlayer::outputFound(bool fellBack)
{
    // Only the desktop's default output can fall back; a sink named by the caller is meant.
    if (!m_audioSink.trimmed().isEmpty())
        return;
    if (fellBack)
        outputLost();
    else if (std::exchange(m_outage, false))
        Q_EMIT audioOutputBack();
}

void MediaPlayer::outputLost()
{
    if (m_audioSink.trimmed().isEmpty() && !std::exchange(m_outage, true))
        Q_EMIT noAudioOutput();
}

bool MediaPlayer::stalled()
{
    if (m_stalled && m_thread->idle())
        m_stalled = false;
    return m_stalled;
}

bool MediaPlayer::run(std::function<void()> job)
{
    const bool waits = !stalled();
    const quint64 ticket = m_thread->post(std::move(job));
    if (waits && !m_thread->waitFor(ticket, StallBound))
        m_stalled = true;
    return !m_stalled;
}

bool MediaPlayer::setState(int state)
{
    return change([bin = m_pipeline->playbin.get(), state] {
        return int(gst_element_set_state(bin, static_cast<GstState>(state)));
    });
}

bool MediaPlayer::change(std::function<int()> job)
{
    auto result = std::make_shared<int>(GST_STATE_CHANGE_ASYNC);
    return !run([job = std::move(job), result] { *result = job(); }) ||
           *result != GST_STATE_CHANGE_FAILURE;
}

void MediaPlayer::halt(int state)
{
    GainRamp* ramp = m_pipeline->ramp.get();
    if (!ramp) {
        setState(state);
        return;
    }
    Halt& halt = m_pipeline->halt;
    quint64 number = 0;
    {
        std::lock_guard lock(halt.mutex);
        halt.state = static_cast<GstState>(state);
        number = ++halt.asked;
    }
    ramp->rampTo(0);
    m_thread->post([bin = m_pipeline->playbin.get(), ramp, &halt, number] {
        haltWhenSilent(bin, *ramp, halt, number);
    });
}

bool MediaPlayer::callOffHalt()
{
    if (!m_pipeline)
        return false;
    Halt& halt = m_pipeline->halt;
    std::lock_guard lock(halt.mutex);
    const bool waiting = halt.done != halt.asked;
    halt.done = ++halt.asked;
    halt.woken.notify_all();
    return waiting;
}

bool MediaPlayer::retargetHalt(int state)
{
    Halt& halt = m_pipeline->halt;
    std::lock_guard lock(halt.mutex);
    if (halt.done == halt.asked)
        return false;
    halt.state = static_cast<GstState>(state);
    return true;
}

bool MediaPlayer::halting() const
{
    Halt& halt = m_pipeline->halt;
    std::lock_guard lock(halt.mutex);
    return halt.done != halt.asked;
}

void MediaPlayer::trackEnded()
{
    askPosition();
    Duration();
    m_state = Stopped;
    // Play from the end starts again from the top.
    m_ready = true;
    m_resumeAt = 0;
    m_silenced = false;
    setState(GST_STATE_READY);
    tellEnded();
}

void MediaPlayer::tellEnded()
{
    Q_EMIT ended();
    if (m_endHandler)
        m_endHandler();
}

void MediaPlayer::close()
{
    callOffHalt();
    m_fresh = false;
    m_open = false;
    m_ready = m_silenced = m_endPending = m_durationKnown = false;
    m_resumeAt = 0;
    m_duration = 0;
    m_state = Stopped;
    m_tags = {};
    m_lastPosition = 0;
    ++m_opens;
    if (m_pipeline) {
        // From NULL the next file finds the output afresh.
        m_thread->post(
            [bin = m_pipeline->playbin.get()] { gst_element_set_state(bin, GST_STATE_NULL); });
        m_pipeline->bus->nextGeneration();
    }
}

void MediaPlayer::openFinished(quint64 open, bool opened, bool fellBack,
                               FileFailure::Reason failure)
{
    if (open != m_opens)
        return;
    if (opened)
        outputFound(fellBack);
    // Opened while the sound server stalled, and unplayable after all: the track ends.
    if (!opened && m_open) {
        m_open = false;
        m_state = Stopped;
        m_failure = failure;
    }
}

bool MediaPlayer::setFileName(const QString& path)
{
    // The open job before shares the wait with this one.
    settle();
    m_fileName = path;
    close();
    const bool stream = EntryLocation::isStream(path);
    const LocalFile info(path);
    m_failure = stream ? FileFailure::Reason::Unknown : FileFailure::of(path);
    m_openingStamp = stream ? std::nullopt : FileStamp::of(info.absoluteFilePath());
    if (m_failure != FileFailure::Reason::Unknown)
        return false;
    if (!ensurePipeline())
        return false;

    // A stream's URL goes to playbin as it is; it ends when the server ends it.
    const QByteArray uri =
        stream ? path.toUtf8() : EntryLocation::url(info.absoluteFilePath()).toEncoded();
    const std::shared_ptr<OpenWait> wait = m_pipeline->wait;
    {
        std::lock_guard lock(wait->mutex);
        wait->returned = wait->finished = wait->opened = false;
        wait->failure = FileFailure::Reason::Unknown;
    }
    // On the pipeline's thread, after the jobs still queued, which may set the gain too.
    m_thread->post([bin = m_pipeline->playbin.get(), output = m_pipeline->output, wait, uri,
                    bus = m_pipeline->bus.get(), reply = m_thread->replies(), open = m_opens,
                    pipeline = m_pipeline.get(), gain = gainForVolume(m_volume),
                    volume = m_outputVolume, player = this] {
        pipeline->jumpTo(gain, volume);
        const OpenOutcome outcome = openUri(bin, output, pipeline->chosenOutput, *bus, *wait, uri);
        reply([player, open, outcome] {
            player->openFinished(open, outcome.opened, outcome.fellBack, outcome.failure);
        });
    });

    // A file that opened here last and is unchanged since opens alike again: the caller goes
    // on (the announcement starts at once) while it prerolls, and whatever needs the pipeline
    // waits for it first. Any other file is known to open, or not, before this returns.
    m_openPending = m_openingStamp && m_openingStamp == m_openedStamp;
    if (!m_openPending && !awaitOpen())
        return false;
    m_open = true;
    // Many stream servers take no byte ranges: going back to the start would end the stream.
    m_fresh = !stream;
    if (stream)
        return true;
    m_tags = TagReader(info.absoluteFilePath()).tags();
    return true;
}

bool MediaPlayer::awaitOpen()
{
    const std::shared_ptr<OpenWait> wait = m_pipeline->wait;
    bool opened = true;
    {
        std::unique_lock lock(wait->mutex);
        bool moving = !stalled();
        while (moving && !wait->finished) {
            if (wait->returned)
                wait->woken.wait(lock, [&wait] { return wait->finished || !wait->returned; });
            else
                moving = wait->woken.wait_for(lock, StallBound,
                                              [&wait] { return wait->finished || wait->returned; });
        }
        if (wait->finished) {
            opened = wait->opened;
            m_failure = wait->failure;
        } else
            m_stalled = true;
        m_openedStamp = wait->finished && opened ? m_openingStamp : std::nullopt;
    }
    if (!opened)
        close();
    return opened;
}

void MediaPlayer::settle()
{
    if (std::exchange(m_openPending, false))
        awaitOpen();
}

QString MediaPlayer::FileName() const
{
    return m_fileName;
}

FileFailure::Reason MediaPlayer::failure() const
{
    return m_failure;
}

bool MediaPlayer::Play()
{
    settle();
    if (!m_open)
        return false;
    m_estimate.reset();
    // A halt still waiting leaves the pipeline playing: only the gain comes back.
    if (callOffHalt())
        m_ready = false;
    if (std::exchange(m_endPending, false)) {
        m_state = Playing;
        QMetaObject::invokeMethod(
            this,
            [this, open = m_opens] {
                if (open == m_opens && m_state == Playing)
                    trackEnded();
            },
            Qt::QueuedConnection);
        return true;
    }
    const double gain = gainForVolume(m_volume);
    GainRamp* ramp = m_pipeline->ramp.get();
    bool played = false;
    if (std::exchange(m_ready, false)) {
        m_durationKnown = false;
        // From READY the stream starts afresh, at 0 unless the position was kept.
        played = change([bin = m_pipeline->playbin.get(), bus = m_pipeline->bus.get(),
                         pipeline = m_pipeline.get(), gain, volume = m_outputVolume,
                         start = static_cast<gint64>(m_resumeAt * GST_SECOND)] {
            pipeline->jumpTo(gain, volume);
            bus->nextGeneration();
            if (start > 0) {
                gst_element_set_state(bin, GST_STATE_PAUSED);
                gst_element_get_state(bin, nullptr, nullptr, GST_SECOND * 5);
                gst_element_seek_simple(
                    bin, GST_FORMAT_TIME,
                    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), start);
            }
            return int(gst_element_set_state(bin, GST_STATE_PLAYING));
        });
    } else {
        // After the jobs still queued: a seek while paused sets the gain too.
        played = change([bin = m_pipeline->playbin.get(), ramp, gain,
                         fadeIn = std::exchange(m_silenced, false), resume = m_state == Paused] {
            if (ramp && fadeIn)
                ramp->rampTo(gain);
            // The sound server's stream clock can read a wild time just as a paused stream
            // starts again; it never goes back, so the sink would wait for it for good. A
            // resumed track plays on the system clock; a track started afresh on the sink's
            // own, which starts it soonest.
            if (resume) {
                const GstObjectPtr<GstClock> clock(gst_system_clock_obtain());
                gst_pipeline_use_clock(GST_PIPELINE(bin), clock.get());
            } else {
                gst_pipeline_auto_clock(GST_PIPELINE(bin));
            }
            return int(gst_element_set_state(bin, GST_STATE_PLAYING));
        });
    }
    m_silenced = false;
    if (!played) {
        m_state = Stopped;
        return false;
    }
    m_state = Playing;
    return true;
}

void MediaPlayer::Pause()
{
    settle();
    if (m_state != Playing)
        return;
    // The position shown stays at the press.
    askPosition();
    // A resumed track is no fresh start: a volume change must not take it back to the top.
    m_fresh = false;
    m_state = Paused;
    m_silenced = true;
    halt(GST_STATE_PAUSED);
}

void MediaPlayer::Stop()
{
    settle();
    if (!m_open)
        return;
    askPosition();
    Duration();
    if (m_state == Playing)
        halt(GST_STATE_READY);
    else if (!retargetHalt(GST_STATE_READY) && !m_ready)
        setState(GST_STATE_READY);
    // The position stays where it was; the caller sets it back to the start.
    m_ready = m_silenced = true;
    m_resumeAt = m_lastPosition;
    m_endPending = false;
    m_state = Stopped;
}

std::optional<double> MediaPlayer::query(bool duration) const
{
    // The last one has not come back: playbin is held up, so another would be too.
    if (std::exchange(m_queryOut, false) && !m_queries->idle()) {
        m_queryOut = true;
        return std::nullopt;
    }
    auto result = std::make_shared<gint64>(-1);
    const quint64 ticket = m_queries->post(
        [queries = m_pipeline->queries, duration, result] { *result = queries->ask(duration); });
    if (!m_queries->waitFor(ticket, QueryBound)) {
        m_queryOut = true;
        return std::nullopt;
    }
    if (*result < 0)
        return std::nullopt;
    return static_cast<double>(*result) / GST_SECOND;
}

double MediaPlayer::CurrentPosition() const
{
    // Waiting for the open changes nothing the caller could tell.
    const_cast<MediaPlayer*>(this)->settle();
    if (!m_open)
        return 0;
    // Paused or stopped, the pipeline may still play out the silence after the press.
    if (m_state != Playing)
        return m_lastPosition;
    const double now = steadySeconds();
    if (!m_estimate.due(now))
        return m_lastPosition = m_estimate.at(now);
    return askPosition();
}

double MediaPlayer::askPosition() const
{
    if (m_state != Playing)
        return m_lastPosition;
    if (const std::optional<double> position = query(false)) {
        m_lastPosition = *position;
        m_estimate.answered(*position, steadySeconds());
    }
    return m_lastPosition;
}

double MediaPlayer::Duration() const
{
    const_cast<MediaPlayer*>(this)->settle();
    if (!m_open)
        return 0;
    // READY knows no length: the one asked before.
    if (m_ready)
        return m_duration;
    // Every query is a round trip through playbin: the length is asked again when playbin
    // tells of another, and at most once a second for an estimate that drifts less.
    const auto now = std::chrono::steady_clock::now();
    if (m_durationKnown && now - m_durationAsked < DurationReuse &&
        !m_pipeline->lengthChanged->exchange(false))
        return m_duration;
    const std::optional<double> duration = query(true);
    m_durationKnown = duration.has_value();
    m_durationAsked = now;
    if (duration)
        m_duration = *duration;
    return duration.value_or(0);
}

void MediaPlayer::setCurrentPosition(double seconds)
{
    settle();
    if (m_open)
        seek(std::max(0.0, seconds));
}

void MediaPlayer::seek(double seconds)
{
    m_fresh = false;
    m_lastPosition = seconds;
    m_estimate.reset();
    m_endPending = false;
    if (m_ready) {
        m_resumeAt = seconds;
        return;
    }
    const auto target = static_cast<gint64>(seconds * GST_SECOND);
    // The flush drops whatever passed at another level: the new start is at the current one,
    // or silent while paused, for Play to bring up. A flushing seek waits for the sink too; the
    // messages before it are stale once it is done.
    auto job = [bin = m_pipeline->playbin.get(), bus = m_pipeline->bus.get(),
                pipeline = m_pipeline.get(), gain = m_silenced ? 0 : gainForVolume(m_volume),
                volume = m_outputVolume, target] {
        pipeline->jumpTo(gain, volume);
        const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (gst_element_seek_simple(bin, GST_FORMAT_TIME, flags, target))
            bus->nextGeneration();
    };
    // Behind a halt that waits for the silence: after it, not holding the caller meanwhile.
    if (halting())
        m_thread->post(std::move(job));
    else
        run(std::move(job));
}

IMediaPlayer::State MediaPlayer::PlayState() const
{
    return m_state;
}

void MediaPlayer::setVolume(long hundredthsDb)
{
    settle();
    const long volume = std::min(hundredthsDb, 0L);
    if (std::exchange(m_volume, volume) == volume || !m_pipeline || !m_pipeline->ramp)
        return;
    // Paused or stopped, the sound stays faded out: Play brings it up to the level set last.
    if (m_silenced)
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
    m_listenerVolume = volume;
    updateOutputVolume();
}

void MediaPlayer::setLevelGain(double db)
{
    m_levelGain = db;
    updateOutputVolume();
}

void MediaPlayer::updateOutputVolume()
{
    // The volume element goes no higher.
    constexpr double highest = 10.0;
    m_outputVolume = std::min(m_listenerVolume * std::pow(10.0, m_levelGain / 20), highest);
    // Before an open the ramp waits for a first sample, which the open makes a jump.
    if (m_pipeline && m_pipeline->master)
        m_pipeline->master->rampTo(m_outputVolume);
}

long MediaPlayer::Volume() const
{
    return m_volume;
}

QString MediaPlayer::artist(bool* ok) const
{
    // Nothing open has no tags, which is no failure to read them.
    if (ok)
        *ok = true;
    return m_open ? m_tags.artist : QString();
}

QString MediaPlayer::title(bool* ok) const
{
    if (ok)
        *ok = true;
    return m_open ? m_tags.title : QString();
}

TrackTags MediaPlayer::tags() const
{
    return m_open ? m_tags : TrackTags();
}

void MediaPlayer::setEndHandler(std::function<void()> handler)
{
    m_endHandler = std::move(handler);
}
