#pragma once

#include "platform/GstSupport.h"
#include "platform/PipelineThread.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// The speech's own GStreamer stream: appsrc into an output like the music's.
//
// A session runs from start() until its end of stream is heard at the sink (the owner sees
// the EOS message and calls stop()) or until stop() cuts it. The Qt thread starts and stops
// sessions and counts phrases in; the engine thread pushes the sound and marks phrases done.
// Each session has a generation; pushes for an older one are dropped, so no sound of a cut
// session leaks into the next.
//
// State changes run on the stream's own PipelineThread, so a stalled sound server never holds
// the Qt thread or the engine; sound made before the session's stream has started waits here.
// Between sessions the stream rests in NULL: each session finds the output afresh, on the
// sound server that is there now.
class SpeechStream
{
public:
    SpeechStream();
    ~SpeechStream();
    SpeechStream(const SpeechStream&) = delete;
    SpeechStream& operator=(const SpeechStream&) = delete;

    // Builds the stream for 16-bit mono at sampleRate; false when it cannot be built.
    bool build(const QString& audioSink, int sampleRate);
    GstElement* pipeline() const { return m_pipeline.get(); }
    GstElement* output() const { return m_output; }

    // Qt thread. Starts a session and returns its generation, or 0 when there is no stream.
    // The desktop's mixer shows the stream by name, the text the session begins with.
    quint64 start(const QString& name);
    // Counts a phrase into the session; false when it is already ending.
    bool addPhrase(quint64 generation);
    // Ends the session's stream when every phrase counted in has been made. Asked on the Qt
    // thread, so a phrase spoken before this is asked still joins the session.
    void endIfDone(quint64 generation);
    // Cuts the session off at once.
    void stop();
    // Any thread: the session is the stream's own, neither stopped nor followed by another.
    bool current(quint64 generation);
    // Seconds of sound made for the session so far.
    double madeSeconds(quint64 generation);
    // Linear, 1 is full.
    void setVolume(double volume);
    // Hands the sound as heard to tap as well (see tapOutput); an empty tap ends it.
    void setMixTap(OutputTap tap);

    // Engine thread. false once the session is stale: the phrase should stop.
    bool push(quint64 generation, const short* samples, int count);
    // A phrase is made; true when it was the last one counted in so far.
    bool phraseDone(quint64 generation);

private:
    // What the stream's thread shares with the others; it may outlive the stream.
    struct Flow
    {
        ~Flow();
        void started(quint64 session);
        void send(GstBuffer* buffer);
        void drop();

        std::mutex mutex;
        GstElement* source = nullptr;
        quint64 generation = 0;
        bool ending = false;
        // The session's stream is playing: sound goes straight to it, else it waits in held.
        bool playing = false;
        std::vector<GstBuffer*> held;
        // The sink the desktop's output chose last; only the stream's thread uses it.
        QByteArray chosenOutput;
    };

    PipelineThread m_thread;
    std::shared_ptr<Flow> m_flow = std::make_shared<Flow>();
    GstObjectPtr<GstElement> m_pipeline;
    GstElement* m_output = nullptr;
    gulong m_mixTapId = 0;
    int m_sampleRate = 0;
    int m_phrases = 0;
    guint64 m_samples = 0;
};
