#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

// espeak-ng with the German voice, on a thread of its own. See SpeechEngine.cpp.
class SpeechEngine
{
public:
    // One chunk of 16-bit mono samples; false stops the phrase.
    using Chunk = std::function<bool(const short* samples, int count)>;

    // The process's engine, started on first use; nullptr when espeak-ng cannot start
    // (its data is missing, or it has no German voice).
    static std::shared_ptr<SpeechEngine> acquire();

    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    int sampleRate() const { return m_sampleRate; }

    // Runs job on the engine thread, after every job posted before it.
    void post(std::function<void()> job);
    // Only from a posted job: hands the phrase's sound to chunk as it is made.
    void synthesize(const QString& text, const Chunk& chunk);

private:
    SpeechEngine();
    void run(std::promise<int>& started);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    int m_sampleRate = 0;
    std::thread m_thread;
};
