#pragma once

#include "platform/GstSupport.h"

#include <QString>

#include <mutex>

// The speech's own GStreamer stream: appsrc into an output like the music's.
//
// A session runs from start() until its end of stream is heard at the sink (the owner sees
// the EOS message and calls stop()) or until stop() cuts it. The Qt thread starts and stops
// sessions and counts phrases in; the engine thread pushes the sound and marks phrases done.
// Each session has a generation; pushes for an older one are dropped, so no sound of a cut
// session leaks into the next.
class SpeechStream
{
public:
    SpeechStream() = default;
    ~SpeechStream();
    SpeechStream(const SpeechStream&) = delete;
    SpeechStream& operator=(const SpeechStream&) = delete;

    // Builds the stream for 16-bit mono at sampleRate; false when it cannot be built.
    bool build(const QString& audioSink, int sampleRate);
    GstElement* pipeline() const { return m_pipeline.get(); }
    GstElement* output() const { return m_output; }

    // Qt thread. Starts a session and returns its generation, or 0 when the output fails.
    // The desktop's mixer shows the stream by name, the text the session begins with.
    quint64 start(const QString& name);
    // Counts a phrase into the session; false when it is already ending.
    bool addPhrase(quint64 generation);
    // Cuts the session off at once.
    void stop();
    // Stops for good before the owner goes.
    void shutdown();
    // Linear, 1 is full.
    void setVolume(double volume);

    // Engine thread. false once the session is stale: the phrase should stop.
    bool push(quint64 generation, const short* samples, int count);
    // After the last phrase counted in, the session's stream ends.
    void phraseDone(quint64 generation);

private:
    std::mutex m_mutex;
    GstObjectPtr<GstElement> m_pipeline;
    GstElement* m_source = nullptr;
    GstElement* m_output = nullptr;
    int m_sampleRate = 0;
    quint64 m_generation = 0;
    int m_phrases = 0;
    bool m_ending = false;
    guint64 m_samples = 0;
};
