// espeak-ng keeps its state in the library, for the whole process, and is not re-entrant.
// So there is one engine per process, shared by every speech character alive, and all of
// espeak-ng is called from its one thread: initialisation, the German voice, synthesis in
// synchronous mode (the sound comes back in short chunks while it is made, so the first of
// it can be heard at once). A phrase in several voices is synthesized run by run, switching the
// voice in between (a few milliseconds) and with no pause at the end of a run, so the runs
// follow one another like words; espeak-ng's own SSML voice switching in 1.51 picks wrong
// voices for several languages. Once started it stays for the rest of the process: espeak-ng
// 1.51 hangs in espeak_ng_Terminate after a synchronous start, and starting again costs the
// dictionary load each time.
#include "platform/SpeechEngine.h"

#include <espeak-ng/espeak_ng.h>

namespace {

// Chunk length of synthesis: short, so the first sound leaves early.
constexpr int ChunkMilliseconds = 40;

struct Delivery
{
    const SpeechEngine::Chunk& chunk;
    bool stopped = false;
};

int onSynth(short* samples, int count, espeak_EVENT* events)
{
    auto* delivery = static_cast<Delivery*>(events ? events->user_data : nullptr);
    if (!delivery || !samples || count <= 0)
        return 0;
    if (!delivery->chunk(samples, count))
        delivery->stopped = true;
    return delivery->stopped ? 1 : 0;
}

QList<Voice> listedVoices()
{
    QList<Voice> listed;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
        // languages: a priority byte, then a zero-terminated code, again and again; the first
        // code is the voice's own.
        const char* languages = (*v)->languages;
        if (!languages || !languages[0] || !(*v)->identifier)
            continue;
        listed.append({QString::fromUtf8(languages + 1), QString::fromUtf8((*v)->name),
                       QString::fromUtf8((*v)->identifier)});
    }
    return VoiceList::fromEngine(listed);
}

} // namespace

std::shared_ptr<SpeechEngine> SpeechEngine::acquire()
{
    // espeak-ng itself is process-wide; this only mirrors that fact.
    static std::mutex mutex;
    static std::shared_ptr<SpeechEngine> current;
    std::lock_guard lock(mutex);
    if (!current) {
        std::shared_ptr<SpeechEngine> engine(new SpeechEngine());
        if (engine->m_sampleRate > 0)
            current = std::move(engine);
    }
    return current;
}

QList<Voice> SpeechEngine::installedVoices()
{
    const std::shared_ptr<SpeechEngine> engine = acquire();
    return engine ? engine->voices() : QList<Voice>();
}

SpeechEngine::SpeechEngine()
{
    std::promise<int> started;
    std::future<int> rate = started.get_future();
    m_thread = std::thread([this, &started] { run(started); });
    m_sampleRate = rate.get();
}

SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void SpeechEngine::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SpeechEngine::synthesize(const QList<SpeechRuns::Run>& runs, const Chunk& chunk)
{
    Delivery delivery{chunk};
    for (const SpeechRuns::Run& run : runs) {
        if (run.voice != m_voice) {
            const Voice* voice = VoiceList::find(m_voices, run.voice);
            if (!voice ||
                espeak_ng_SetVoiceByName(voice->identifier.toUtf8().constData()) != ENS_OK)
                continue;
            m_voice = run.voice;
        }
        // Plain text, never SSML: names and tags are outside input.
        const QByteArray utf8 = run.text.toUtf8();
        espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &delivery);
        if (delivery.stopped)
            return;
    }
}

void SpeechEngine::run(std::promise<int>& started)
{
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const bool initialized = espeak_ng_Initialize(&context) == ENS_OK;
    espeak_ng_ClearErrorContext(&context);
    if (!initialized) {
        espeak_ng_Terminate();
        started.set_value(0);
        return;
    }
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, ChunkMilliseconds, nullptr) !=
            ENS_OK ||
        espeak_ng_SetVoiceByName("de") != ENS_OK) {
        started.set_value(0);
        return;
    }
    m_voice = VoiceList::defaultLanguage;
    m_voices = listedVoices();
    espeak_SetSynthCallback(&onSynth);
    started.set_value(espeak_ng_GetSampleRate());

    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
