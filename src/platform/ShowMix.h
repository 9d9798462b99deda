#pragma once

#include "platform/GstSupport.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class GstBusBridge;
class QObject;

// The show as heard, mixed into one stream of its own pipeline: every input is the sound of
// one output (a player's, the voice's) as its tap hands it over, and between items the mix
// runs on in silence, so the stream never stops. See ShowMix.cpp.
class ShowMix
{
public:
    // onError runs on receiver's thread with GStreamer's reason when the mix fails (a branch
    // that cannot write); the mix has stopped then.
    ShowMix(QObject* receiver, std::function<void(const QString&)> onError);
    ~ShowMix();
    ShowMix(const ShowMix&) = delete;
    ShowMix& operator=(const ShowMix&) = delete;

    static constexpr int Rate = 48000;

    // When the mix begins to flow: with the first sound of its inputs, or at its start,
    // whether they sound or not.
    enum class Start
    {
        FirstSound,
        Now
    };
    // Builds the mix of `inputs` inputs into branch, a gst-launch description of what takes
    // the mixed sound (32-bit float stereo at Rate); false, and the reason in error, when it
    // cannot be built.
    bool build(int inputs, const QString& branch, QString* error,
               Start startAt = Start::FirstSound);
    // Starts the mix; its time starts now. false when it did not start.
    bool start();
    // Ends the stream, so what the branch writes is complete, waits for that at most `wait`,
    // and takes the mix down. The taps drop what they are handed from now on. false, and
    // GStreamer's reason in error, when the branch failed before the end instead (onError is
    // not called for that).
    bool finish(std::chrono::milliseconds wait, QString* error = nullptr);
    // The tap for input index, for any thread; it outlives the mix harmlessly.
    OutputTap tap(int index) const;
    // Seconds of the mix since start, 0 before.
    double seconds() const;
    // The branch's element of that name, held by the mix, for setting what a launch
    // description must not hold; nullptr before build or when there is none.
    GstElement* element(const char* name) const;
    // GStreamer's debug text of the failure onError told, which names its cause in detail.
    QString errorDetail() const { return m_errorDetail; }

private:
    struct Input;
    // Stops the sound at once, the inputs first.
    void halt();
    struct Ending;

    QObject* m_receiver;
    std::function<void(const QString&)> m_onError;
    GstObjectPtr<GstElement> m_pipeline;
    std::vector<std::shared_ptr<Input>> m_inputs;
    std::shared_ptr<Ending> m_ending;
    std::unique_ptr<GstBusBridge> m_bus;
    QString m_errorDetail;
    bool m_failed = false;
    bool m_running = false;
};
