// Each connection is a ShowMix of its own whose branch ends in shout2send: when the server goes
// away the mix fails, is taken down and, after the back-off, made again, while the taps the
// outputs hold forward into whichever mix is current. shout2send connects on the first buffer,
// on its streaming thread, so neither a slow nor an absent server holds up the caller; a buffer
// that reaches it after the first means the connection stands.
//
// The title goes through Icecast's metadata update, told that it is UTF-8, for Ogg Vorbis and
// MP3. Icecast takes no update for Ogg Opus: there the title goes into the stream's own header
// at each connection.

#include "platform/ShowBroadcast.h"

#include "platform/HttpGet.h"
#include "platform/IClock.h"
#include "platform/ShowMix.h"

#include <QCoreApplication>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* ShoutName = "vandrel-shout";
constexpr const char* EncoderName = "vandrel-enc";
// shout2send's wait for the server to answer, in milliseconds.
constexpr guint ConnectTimeoutMs = 5000;
// How often one title is sent while the server does not take it.
constexpr int TitleTries = 10;

QString encoder(ShowBroadcast::Format format, int kbps)
{
    const QString name = QString::fromLatin1(EncoderName);
    switch (format) {
    case ShowBroadcast::Format::OggOpus:
        return u"opusenc name=%1 bitrate=%2 ! oggmux"_s.arg(name).arg(kbps * 1000);
    case ShowBroadcast::Format::Mp3:
        return u"lamemp3enc name=%1 target=bitrate bitrate=%2 cbr=true"_s.arg(name).arg(kbps);
    case ShowBroadcast::Format::OggVorbis:
        break;
    }
    return u"vorbisenc name=%1 bitrate=%2 ! oggmux"_s.arg(name).arg(kbps * 1000);
}

QString clockText(double seconds)
{
    const auto s = static_cast<qint64>(std::max(seconds, 0.0));
    return u"%1:%2:%3"_s.arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1000000)
        return u"%1 kB"_s.arg(bytes / 1000);
    return u"%1 MB"_s.arg(QString::number(double(bytes) / 1e6, 'f', 1));
}

QByteArray percentEncoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

int broadcastRetrySeconds(int failures)
{
    if (failures <= 1)
        return 1;
    if (failures > 5)
        return 30;
    return 1 << (failures - 1);
}

QString broadcastTitle(const QString& artist, const QString& title)
{
    const QString a = artist.trimmed();
    return a.isEmpty() ? title.trimmed() : a + u" - "_s + title.trimmed();
}

// The taps the outputs hold: they forward into the current connection's mix, or drop the
// sound while there is none.
struct ShowBroadcast::Relay
{
    explicit Relay(int inputs) : taps(size_t(std::max(inputs, 0))) {}

    void push(int index, const TappedSound& sound)
    {
        std::lock_guard lock(mutex);
        if (taps[size_t(index)])
            taps[size_t(index)](sound);
    }

    void set(std::vector<OutputTap> current)
    {
        std::lock_guard lock(mutex);
        current.resize(taps.size());
        taps = std::move(current);
    }

    std::mutex mutex;
    std::vector<OutputTap> taps;
};

// What reached shout2send on one connection, counted on its streaming thread.
struct ShowBroadcast::Meter
{
    std::atomic<qint64> bytes{0};
    std::atomic<int> buffers{0};
};

ShowBroadcast::ShowBroadcast(int inputs, IClock& clock, QObject* parent)
    : QObject(parent), m_inputs(inputs), m_clock(clock), m_relay(std::make_shared<Relay>(inputs)),
      m_meter(std::make_shared<Meter>()), m_alive(std::make_shared<bool>(true))
{}

ShowBroadcast::~ShowBroadcast()
{
    blockSignals(true);
    stop();
}

void ShowBroadcast::start(const Options& options)
{
    stop();
    // A server that goes away mid-write would end the whole program with SIGPIPE: the
    // failed write is told as an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    m_options = options;
    m_failures = 0;
    connectNow();
}

void ShowBroadcast::stop()
{
    if (m_state == State::Off)
        return;
    ++m_generation;
    m_relay->set({});
    if (m_mix)
        m_mix->finish(std::chrono::milliseconds{0});
    m_mix.reset();
    setStatus(State::Off, {});
}

ShowBroadcast::State ShowBroadcast::state() const
{
    return m_state;
}

QString ShowBroadcast::statusText() const
{
    return m_status;
}

OutputTap ShowBroadcast::tap(int index) const
{
    if (index < 0 || index >= m_inputs)
        return {};
    return [relay = m_relay, index](const TappedSound& sound) { relay->push(index, sound); };
}

void ShowBroadcast::setTitle(const QString& artist, const QString& title)
{
    m_artist = artist;
    m_title = title;
    sendTitle();
}

void ShowBroadcast::connectNow()
{
    const quint64 generation = ++m_generation;
    setStatus(State::Connecting, tr("Connecting to %1 ...").arg(address()));
    auto mix = std::make_unique<ShowMix>(this, [this, generation](const QString& reason) {
        if (generation == m_generation)
            mixFailed(reason);
    });
    const QString branch = u"queue ! audioconvert ! audioresample ! %1 ! shout2send name=%2"_s.arg(
        encoder(m_options.format, m_options.bitrateKbps), QString::fromLatin1(ShoutName));
    QString error;
    GstElement* shout = mix->build(m_inputs, branch, &error, ShowMix::Start::Now)
                            ? mix->element(ShoutName)
                            : nullptr;
    if (!shout) {
        fail(tr("The broadcast cannot be made: %1").arg(error));
        return;
    }
    const IcecastTarget& target = m_options.target;
    g_object_set(shout, "ip", target.host.toUtf8().constData(), "port", target.port, "mount",
                 target.mount.toUtf8().constData(), "username", target.user.toUtf8().constData(),
                 "password", target.password.toUtf8().constData(), "streamname",
                 m_options.name.toUtf8().constData(), "description",
                 m_options.description.toUtf8().constData(), "timeout", ConnectTimeoutMs, nullptr);
    if (m_options.format == Format::OggOpus && !m_title.isEmpty()) {
        GstTagList* tags = gst_tag_list_new(GST_TAG_TITLE, m_title.toUtf8().constData(), nullptr);
        if (!m_artist.isEmpty())
            gst_tag_list_add(tags, GST_TAG_MERGE_APPEND, GST_TAG_ARTIST,
                             m_artist.toUtf8().constData(), nullptr);
        gst_tag_setter_merge_tags(GST_TAG_SETTER(mix->element(EncoderName)), tags,
                                  GST_TAG_MERGE_REPLACE);
        gst_tag_list_unref(tags);
    }

    m_meter = std::make_shared<Meter>();
    struct Probe
    {
        std::shared_ptr<Meter> meter;
        ShowBroadcast* owner;
        quint64 generation;
    };
    GstPad* pad = gst_element_get_static_pad(shout, "sink");
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            const auto* probe = static_cast<const Probe*>(data);
            gsize size = 0;
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
                size = gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
            else if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST)
                size = gst_buffer_list_calculate_size(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
            probe->meter->bytes += qint64(size);
            if (probe->meter->buffers.fetch_add(1) == 1)
                QMetaObject::invokeMethod(
                    probe->owner,
                    [owner = probe->owner, generation = probe->generation] {
                        if (generation == owner->m_generation)
                            owner->wentOnAir();
                    },
                    Qt::QueuedConnection);
            return GST_PAD_PROBE_OK;
        },
        new Probe{m_meter, this, generation},
        [](gpointer data) { delete static_cast<Probe*>(data); });
    gst_object_unref(pad);

    if (!mix->start()) {
        fail(tr("The broadcast cannot start."));
        return;
    }
    std::vector<OutputTap> taps;
    taps.reserve(size_t(m_inputs));
    for (int i = 0; i < m_inputs; ++i)
        taps.push_back(mix->tap(i));
    m_mix = std::move(mix);
    m_relay->set(std::move(taps));
}

void ShowBroadcast::wentOnAir()
{
    m_failures = 0;
    m_onAirSince = m_clock.now();
    setStatus(State::OnAir, onAirText());
    sendTitle();
    tick();
}

void ShowBroadcast::tick()
{
    if (m_state != State::OnAir)
        return;
    setStatus(State::OnAir, onAirText());
    m_clock.after(1.0, [this, alive = std::weak_ptr<bool>(m_alive), generation = m_generation] {
        if (!alive.expired() && generation == m_generation)
            tick();
    });
}

void ShowBroadcast::mixFailed(const QString& reason)
{
    const bool wasOnAir = m_state == State::OnAir;
    const QString detail = m_mix ? m_mix->errorDetail() : QString();
    ++m_generation;
    dropMix();
    // shout2send tells every refusal of the server as a failed login.
    if (detail.contains(u"Login failed"_s)) {
        refused();
        return;
    }
    if (wasOnAir)
        retry(tr("the connection to the server broke"));
    else if (detail.contains(u"shout_open"_s))
        retry(tr("the server does not answer"));
    else
        retry(reason);
}

void ShowBroadcast::refused()
{
    // A mount that someone else sends to is one that listeners can hear.
    const IcecastTarget& target = m_options.target;
    HttpGet::Request request;
    request.host = target.host;
    request.port = target.port;
    request.target = QUrl::toPercentEncoding(target.mount, "/");
    request.timeoutMs = int(ConnectTimeoutMs);
    // A mount on air streams on: its answer is all that is wanted.
    request.statusOnly = true;
    HttpGet::later(request, [this, alive = std::weak_ptr<bool>(m_alive),
                             generation = m_generation](const HttpGet::Answer& answer) {
        if (alive.expired() || generation != m_generation)
            return;
        if (answer.status == 200)
            fail(tr("The mount %1 is in use by another source.").arg(m_options.target.mount));
        else
            fail(tr("The server refused the password for %1.").arg(address()));
    });
}

void ShowBroadcast::retry(const QString& reason)
{
    const int wait = broadcastRetrySeconds(++m_failures);
    const quint64 generation = ++m_generation;
    setStatus(State::Retrying, tr("Lost: %1. Retrying in %2 s.").arg(reason).arg(wait));
    m_clock.after(wait, [this, alive = std::weak_ptr<bool>(m_alive), generation] {
        if (!alive.expired() && generation == m_generation)
            connectNow();
    });
}

void ShowBroadcast::fail(const QString& message)
{
    ++m_generation;
    dropMix();
    setStatus(State::Failed, message);
}

void ShowBroadcast::dropMix()
{
    m_relay->set({});
    if (!m_mix)
        return;
    // A failure is told from inside the mix's own bus message: it goes down after that.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [mix = m_mix.release()] { delete mix; },
        Qt::QueuedConnection);
}

void ShowBroadcast::sendTitle(int tries)
{
    const QString text = broadcastTitle(m_artist, m_title);
    if (m_state != State::OnAir || text.isEmpty() || m_options.format == Format::OggOpus)
        return;
    const IcecastTarget& target = m_options.target;
    HttpGet::Request request;
    request.host = target.host;
    request.port = target.port;
    request.target = "/admin/metadata?mount=" + percentEncoded(target.mount) +
                     "&mode=updinfo&song=" + percentEncoded(text) + "&charset=UTF-8";
    request.authorization = "Basic " + (target.user + u':' + target.password).toUtf8().toBase64();
    request.timeoutMs = int(ConnectTimeoutMs);
    HttpGet::later(request, [this, text, tries, alive = std::weak_ptr<bool>(m_alive),
                             generation = m_generation](const HttpGet::Answer& answer) {
        if (alive.expired())
            return;
        // Icecast takes no title before it has read the stream's first pages.
        if (answer.body.contains("successful") || tries >= TitleTries)
            return;
        m_clock.after(1.0, [this, alive, generation, text, tries] {
            if (!alive.expired() && generation == m_generation &&
                text == broadcastTitle(m_artist, m_title))
                sendTitle(tries + 1);
        });
    });
}

void ShowBroadcast::setStatus(State state, const QString& text)
{
    if (state == m_state && text == m_status)
        return;
    m_state = state;
    m_status = text;
    Q_EMIT statusChanged();
}

QString ShowBroadcast::address() const
{
    return IcecastAddress::withoutPassword(m_options.target);
}

QString ShowBroadcast::onAirText() const
{
    return tr("On air %1, %2 sent")
        .arg(clockText(m_clock.now() - m_onAirSince), sizeText(m_meter->bytes.load()));
}
