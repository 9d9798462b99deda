#pragma once

#include "platform/SpeechRuns.h"
#include "platform/VoiceList.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

// espeak-ng and its voices, on a thread of its own. See SpeechEngine.cpp.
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
    // The installed voices, as VoiceList gives them; fixed once the engine has started.
    const QList<Voice>& voices() const { return m_voices; }
    // The voices of the process's engine; none when espeak-ng cannot start.
    static QList<Voice> installedVoices();

    // Runs job on the engine thread, after every job posted before it.
    void post(std::function<void()> job);
    // Only from a posted job: speaks the runs one after the other, each in its voice, and
    // hands the sound to chunk as it is made. A run of a voice not installed is left out.
    void synthesize(const QList<SpeechRuns::Run>& runs, const Chunk& chunk);

private:
    SpeechEngine();
    void run(std::promise<int>& started);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    int m_sampleRate = 0;
    QList<Voice> m_voices;
    QString m_voice; // engine thread: the voice espeak-ng speaks with now
    std::thread m_thread;
};
