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
//
// With a speech program named (SpeechCommand), each phrase is first made by it, ahead of time
// when prepare names the text, and its clip goes the same way as espeak-ng's sound: to the
// engine thread, which reads and levels it, into the same stream. The session waits for its
// clips (the watch counts a clip being made as headway; the program's time limit bounds it)
// and hands them on together. A program that fails leaves the phrase to espeak-ng, at once.
#include "platform/SpeechCharacter.h"

#include "platform/GstBusBridge.h"
#include "platform/SpeechEngine.h"
#include "platform/SpeechStream.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int WatchMilliseconds = 250;
// Phrases made ahead and not yet spoken: the next track's, and a few more.
constexpr std::size_t MadeAhead = 4;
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

// Engine thread: a program's clip at its level, into the session's stream; false, and why in
// error, when the clip holds no sound.
bool play(SpeechStream& stream, quint64 session, const QString& clip, int rate,
          const VoiceLevel& level, QString* error)
{
    std::optional<std::vector<std::int16_t>> sound = SpeechCommand::readWav(clip, rate, error);
    QFile::remove(clip);
    if (!sound)
        return false;
    level.apply(*sound, rate);
    stream.push(session, sound->data(), static_cast<int>(sound->size()));
    return true;
}

} // namespace

bool SpeechCharacter::Phrase::ready() const
{
    return !clip || clip->finished();
}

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
    if (m_mixTap)
        m_stream->setMixTap(m_mixTap);
    return true;
}

void SpeechCharacter::setMixTap(OutputTap tap)
{
    m_mixTap = std::move(tap);
    if (m_stream)
        m_stream->setMixTap(m_mixTap);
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
    Phrase phrase = phraseOf(text);
    if (!m_waiting.empty() || (m_handedOn && !phrase.ready()) || !m_stream->addPhrase(m_session)) {
        m_waiting.push_back(std::move(phrase));
        return true;
    }
    m_queue.push_back(std::move(phrase));
    handOn();
    return true;
}

void SpeechCharacter::prepare(const QString& text)
{
    const QString command = commandLine();
    if (!m_stream || command.isEmpty() || text.trimmed().isEmpty())
        return;
    const bool made = std::any_of(m_ahead.begin(), m_ahead.end(), [&](const auto& clip) {
        return clip->commandLine() == command && clip->text() == text && clip->voice() == m_voice;
    });
    if (made)
        return;
    m_ahead.push_back(run(command, text));
    if (m_ahead.size() > MadeAhead)
        m_ahead.erase(m_ahead.begin());
}

void SpeechCharacter::StopAll()
{
    m_waiting.clear();
    m_queue.clear();
    m_handedOn = false;
    m_active = false;
    m_watch.stop();
    if (!m_stream)
        return;
    m_stream->stop();
    m_bus->nextGeneration();
}

int SpeechCharacter::Status() const
{
    return m_active || !m_waiting.empty() ? 1 : 0;
}

QString SpeechCharacter::commandLine() const
{
    return m_command ? m_command().trimmed() : QString();
}

SpeechCharacter::Phrase SpeechCharacter::phraseOf(const QString& text)
{
    const QString command = commandLine();
    // Nothing to say is said at once, as espeak-ng says it: in silence.
    if (command.isEmpty() || text.trimmed().isEmpty())
        return {text, nullptr};
    const auto made = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const auto& clip) {
        return clip->commandLine() == command && clip->text() == text && clip->voice() == m_voice;
    });
    if (made == m_ahead.end())
        return {text, run(command, text)};
    Phrase phrase{text, std::move(*made)};
    m_ahead.erase(made);
    return phrase;
}

std::unique_ptr<SpeechCommand> SpeechCharacter::run(const QString& commandLine, const QString& text)
{
    // A folder of our own, which only this user may enter, for the clips.
    if (!m_clips)
        m_clips = std::make_unique<QTemporaryDir>();
    const QString out =
        m_clips->isValid() ? m_clips->filePath(u"clip%1.wav"_s.arg(++m_clipCount)) : QString();
    auto clip = std::make_unique<SpeechCommand>(commandLine, text, m_voice, out, m_timeLimit);
    // Never from inside the call that started it.
    connect(clip.get(), &SpeechCommand::done, this, &SpeechCharacter::handOn, Qt::QueuedConnection);
    return clip;
}

bool SpeechCharacter::startSession(const QString& text)
{
    m_handedOn = false;
    m_bus->nextGeneration();
    m_session = m_stream->start(text);
    m_active = m_session != 0;
    m_made = 0;
    m_progressAt.start();
    if (m_active)
        m_watch.start(WatchMilliseconds);
    return m_active;
}

void SpeechCharacter::handOn()
{
    if (m_queue.empty() ||
        !std::all_of(m_queue.begin(), m_queue.end(), [](const Phrase& p) { return p.ready(); }))
        return;
    for (Phrase& phrase : std::exchange(m_queue, {}))
        submit(std::move(phrase));
    m_handedOn = true;
}

void SpeechCharacter::submit(Phrase phrase)
{
    SpeechEngine* engine = m_engine.get();
    QStringList installed;
    for (const Voice& v : engine->voices())
        installed << v.language;
    QList<SpeechRuns::Run> runs = SpeechRuns::split(phrase.text, m_voice, installed);
    QString command;
    QString clip;
    if (phrase.clip) {
        command = phrase.clip->commandLine();
        if (phrase.clip->error().isEmpty())
            clip = phrase.clip->takeSound();
        else
            tell(command, phrase.clip->error());
    }
    m_engine->post([engine, stream = m_stream, session = m_session, runs = std::move(runs),
                    level = m_level ? m_level() : VoiceLevel{}, command, clip, character = this] {
        QString unplayable;
        if (clip.isEmpty() ||
            !play(*stream, session, clip, engine->sampleRate(), level, &unplayable))
            make(*engine, *stream, session, runs, level);
        // Told on the Qt thread, and only while the session is current, so never to a
        // character that has gone.
        if (!unplayable.isEmpty() && stream->current(session))
            QMetaObject::invokeMethod(
                character,
                [character, command, unplayable] {
                    character->tell(command, u"wrote sound that cannot be played: "_s + unplayable);
                },
                Qt::QueuedConnection);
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
}

void SpeechCharacter::tell(const QString& commandLine, const QString& error)
{
    if (m_told.contains(commandLine))
        return;
    m_told.insert(commandLine);
    Q_EMIT commandFailed(commandLine, error);
}

void SpeechCharacter::onStreamEnded()
{
    // The end of stream, or an output error: either way this session is over.
    m_stream->stop();
    m_bus->nextGeneration();
    m_active = false;
    m_watch.stop();
    // Phrases still being made for the session end with it.
    m_queue.clear();
    std::vector<Phrase> waiting = std::exchange(m_waiting, {});
    if (waiting.empty() || !startSession(waiting.front().text))
        return;
    for (Phrase& phrase : waiting) {
        m_stream->addPhrase(m_session);
        m_queue.push_back(std::move(phrase));
    }
    handOn();
}

void SpeechCharacter::watch()
{
    const double made = m_stream->madeSeconds(m_session);
    if (made > m_made || !m_queue.empty()) {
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
