// espeak-ng keeps its state in the library, for the whole process, and is not re-entrant.
// So there is one engine per process, shared by every speech character alive, and all of
// espeak-ng is called from its one thread: initialisation, the German voice, synthesis in
// synchronous mode (the sound comes back in short chunks while it is made, so the first of
// it can be heard at once). Once started it stays for the rest of the process: espeak-ng
// 1.51 hangs in espeak_ng_Terminate after a synchronous start, and starting again costs the
// dictionary load each time.
#include "platform/SpeechEngine.h"

#include <espeak-ng/espeak_ng.h>

namespace {

// Chunk length of synthesis: short, so the first sound leaves early.
constexpr int ChunkMilliseconds = 40;

int onSynth(short* samples, int count, espeak_EVENT* events)
{
    const auto* chunk =
        static_cast<const SpeechEngine::Chunk*>(events ? events->user_data : nullptr);
    if (!chunk || !samples || count <= 0)
        return 0;
    return (*chunk)(samples, count) ? 0 : 1;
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

void SpeechEngine::synthesize(const QString& text, const Chunk& chunk)
{
    const QByteArray utf8 = text.toUtf8();
    espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER,
                         0, espeakCHARS_UTF8, nullptr, const_cast<Chunk*>(&chunk));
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
