// The speech character: phrases in, sound out on a stream of its own beside the music.
//
// Speak returns at once. The phrase, split into runs of one voice each (SpeechRuns: the phrase
// voice, and for text in other scripts the voices that read them), goes to the shared
// SpeechEngine thread, which hands the sound chunk by chunk to our SpeechStream while it is
// made, at the level the app asks for at Speak (VoiceLevel: a plain gain, or a phrase measured
// whole and leveled before it is handed on). Phrases spoken while a session runs join it and
// follow without a gap; when the last one is made, the Qt thread ends the stream (so a phrase
// spoken before it looks still joins), and only when that end has played out at the sink (the
// EOS message, back on the Qt thread) is the session over. A phrase that comes while a session is
// already ending waits for the next. Status is non-zero from Speak until then. StopAll cuts
// the stream and drops everything.
//
// The end of stream may never come: the sound server stalls, or dies mid-phrase. A session
// that makes no headway (no new sound made) for 2 s beyond the length of the sound it has
// made is over as if it had been heard; the next phrase starts a session afresh. The watch
// looks often only while sound is being made; once it is all made, it wakes when the allowance
// runs out, not every quarter second while the voice plays.
#include "platform/SpeechCharacter.h"

#include "platform/GstBusBridge.h"
#include "platform/SpeechEngine.h"
#include "platform/SpeechStream.h"

namespace {

constexpr int WatchMilliseconds = 250;
// Beyond the sound's own length, the longest a session may go without headway.
constexpr double StallSeconds = 2.0;

// Engine thread: the phrase at its level, into the session's stream.
void make(SpeechEngine& engine, SpeechStream& stream, quint64 session,
          const QList<SpeechRuns::Run>& runs, const VoiceLevel& level)
{
    if (level.untouched()) {
        engine.synthesize(runs, [&stream, session](const short* samples, int count) {
            return stream.push(session, samples, count);
        });
        return;
    }
    if (!level.loudness) {
        std::vector<short> chunk;
        engine.synthesize(runs, [&](const short* samples, int count) {
            chunk.assign(samples, samples + count);
            level.amplify(chunk.data(), chunk.size());
            return stream.push(session, chunk.data(), count);
        });
        return;
    }
    std::vector<short> phrase;
    engine.synthesize(runs, [&phrase](const short* samples, int count) {
        phrase.insert(phrase.end(), samples, samples + count);
        return true;
    });
    level.apply(phrase, engine.sampleRate());
    if (!phrase.empty())
        stream.push(session, phrase.data(), static_cast<int>(phrase.size()));
}

} // namespace

SpeechCharacter::SpeechCharacter(QString audioSink, QObject* parent)
    : QObject(parent), m_audioSink(std::move(audioSink))
{
    m_watch.setSingleShot(true);
    connect(&m_watch, &QTimer::timeout, this, &SpeechCharacter::watch);
}

SpeechCharacter::~SpeechCharacter()
{
    if (m_stream) {
        m_bus->close();
        m_stream->stop();
    }
}

bool SpeechCharacter::Load(const QString& id)
{
    m_id = id;
    if (m_stream)
        return true;
    std::shared_ptr<SpeechEngine> engine = SpeechEngine::acquire();
    if (!engine)
        return false;
    auto stream = std::make_shared<SpeechStream>();
    if (!stream->build(m_audioSink, engine->sampleRate()))
        return false;
    m_bus = std::make_unique<GstBusBridge>(
        stream->pipeline(), this,
        [](GstMessage* message) {
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            return type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR;
        },
        [this](GstMessage*) { onStreamEnded(); });
    m_engine = std::move(engine);
    m_stream = std::move(stream);
    m_stream->setVolume(m_outputVolume);
    return true;
}

void SpeechCharacter::setOutputVolume(double volume)
{
    m_outputVolume = volume;
    if (m_stream)
        m_stream->setVolume(volume);
}

bool SpeechCharacter::Speak(const QString& text)
{
    if (!m_stream)
        return false;
    if (!m_active && !startSession(text))
        return false;
    if (!m_stream->addPhrase(m_session)) {
        m_waiting << text;
        return true;
    }
    return submit(text);
}

void SpeechCharacter::StopAll()
{
    m_waiting.clear();
    m_active = false;
    m_watch.stop();
    if (!m_stream)
        return;
    m_stream->stop();
    m_bus->nextGeneration();
}

int SpeechCharacter::Status() const
{
    return m_active || !m_waiting.isEmpty() ? 1 : 0;
}

bool SpeechCharacter::startSession(const QString& text)
{
    m_bus->nextGeneration();
    m_session = m_stream->start(text);
    m_active = m_session != 0;
    m_made = 0;
    m_progressAt.start();
    if (m_active)
        m_watch.start(WatchMilliseconds);
    return m_active;
}

bool SpeechCharacter::submit(const QString& text)
{
    SpeechEngine* engine = m_engine.get();
    QStringList installed;
    for (const Voice& v : engine->voices())
        installed << v.language;
    QList<SpeechRuns::Run> runs = SpeechRuns::split(text, m_voice, installed);
    m_engine->post([engine, stream = m_stream, session = m_session, runs = std::move(runs),
                    level = m_level ? m_level() : VoiceLevel{}, character = this] {
        make(*engine, *stream, session, runs, level);
        // Whether the stream ends is decided on the Qt thread, in order with Speak: a phrase
        // spoken meanwhile joins the session instead of waiting for the next. Dropped with
        // the character, should it go first.
        if (stream->phraseDone(session))
            QMetaObject::invokeMethod(
                character, [stream, session] { stream->endIfDone(session); }, Qt::QueuedConnection);
    });
    // More sound is on its way.
    if (m_active)
        m_watch.start(WatchMilliseconds);
    return true;
}

void SpeechCharacter::onStreamEnded()
{
    // The end of stream, or an output error: either way this session is over.
    m_stream->stop();
    m_bus->nextGeneration();
    m_active = false;
    m_watch.stop();
    const QStringList waiting = std::exchange(m_waiting, {});
    if (waiting.isEmpty() || !startSession(waiting.first()))
        return;
    for (const QString& text : waiting) {
        m_stream->addPhrase(m_session);
        submit(text);
    }
}

void SpeechCharacter::watch()
{
    const double made = m_stream->madeSeconds(m_session);
    if (made > m_made) {
        m_made = made;
        m_progressAt.start();
        m_watch.start(WatchMilliseconds);
        return;
    }
    const qint64 left =
        static_cast<qint64>((m_made + StallSeconds) * 1000) - m_progressAt.elapsed();
    if (left < 0)
        onStreamEnded();
    else
        m_watch.start(static_cast<int>(left) + 1);
}
