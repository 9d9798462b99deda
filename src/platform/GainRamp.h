#pragma once

#include "platform/GstSupport.h"

#include <mutex>

// Moves the level of a volume element in short smooth ramps, so that no change of level
// clicks. A change takes effect from the first sample that reaches the element after it: a
// probe on the element's input places the ramp at that sample's stream time, where the
// element's controller reads it sample by sample. The controller is bound to the element only
// while a ramp runs: bound, the element works out a level for every sample; at rest it holds
// one level as a plain property (and passes the sound through untouched at 1). Calls come
// from one thread; the probe runs on the streaming thread.
class GainRamp
{
public:
    static constexpr GstClockTime RampTime = 10 * GST_MSECOND;

    // volume: a "volume" element, kept for the ramp's life; gain: its level until a change.
    GainRamp(GstElement* volume, double gain);
    ~GainRamp();
    GainRamp(const GainRamp&) = delete;
    GainRamp& operator=(const GainRamp&) = delete;

    // From the next sample on, the level glides from where it is to gain.
    void rampTo(double gain);
    // The next sample is at gain at once: for a stream that starts afresh (an open, a
    // flushing seek), where nothing has passed at the old level yet.
    void jumpTo(double gain);
    // The stream time from which the sound is at the level last asked for; none while that
    // change waits for its first sample. Safe from any thread.
    GstClockTime settledAt();

private:
    static GstPadProbeReturn onData(GstPad* pad, GstPadProbeInfo* info, gpointer data);
    void pass(GstPad* pad, GstBuffer* buffer);
    // With m_mutex held, on the streaming thread: the level as a plain property from now on.
    void rest(double gain);

    GstObjectPtr<GstElement> m_volume;
    GstObjectPtr<GstControlSource> m_source;
    GstObjectPtr<GstControlBinding> m_binding;
    GstObjectPtr<GstPad> m_pad;
    gulong m_probe = 0;
    std::mutex m_mutex;
    bool m_pending = false;
    bool m_jump = false;
    // The controller is bound: a ramp runs until m_settled.
    bool m_ramping = false;
    double m_target = 1.0;
    GstClockTime m_settled = 0;
};
