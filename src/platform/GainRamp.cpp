#include "platform/GainRamp.h"

#include <gst/base/gstbasetransform.h>
#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>

GainRamp::GainRamp(GstElement* volume, double gain)
    : m_volume(GST_ELEMENT(gst_object_ref(volume))),
      m_source(GST_CONTROL_SOURCE(gst_object_ref_sink(gst_interpolation_control_source_new()))),
      m_pad(gst_element_get_static_pad(volume, "sink")), m_target(gain)
{
    g_object_set(m_source.get(), "mode", GST_INTERPOLATION_MODE_CUBIC_MONOTONIC, nullptr);
    // Kept here across the ramps: the element holds it only while one runs.
    m_binding.reset(GST_CONTROL_BINDING(gst_object_ref_sink(
        gst_direct_control_binding_new_absolute(GST_OBJECT(volume), "volume", m_source.get()))));
    g_object_set(volume, "volume", gain, nullptr);
    m_probe = gst_pad_add_probe(
        m_pad.get(),
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        &GainRamp::onData, this, nullptr);
}

GainRamp::~GainRamp()
{
    gst_pad_remove_probe(m_pad.get(), m_probe);
    if (m_ramping)
        gst_object_remove_control_binding(GST_OBJECT(m_volume.get()), m_binding.get());
}

void GainRamp::rampTo(double gain)
{
    std::lock_guard lock(m_mutex);
    m_target = gain;
    // A jump not yet taken stays a jump: no sample of the stream has passed since.
    m_pending = true;
}

void GainRamp::jumpTo(double gain)
{
    std::lock_guard lock(m_mutex);
    m_target = gain;
    m_pending = m_jump = true;
}

GstClockTime GainRamp::settledAt()
{
    std::lock_guard lock(m_mutex);
    return m_pending ? GST_CLOCK_TIME_NONE : m_settled;
}

GstPadProbeReturn GainRamp::onData(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
        buffer = gst_buffer_list_length(list) > 0 ? gst_buffer_list_get(list, 0) : nullptr;
    }
    if (buffer)
        static_cast<GainRamp*>(data)->pass(pad, buffer);
    return GST_PAD_PROBE_OK;
}

void GainRamp::rest(double gain)
{
    if (std::exchange(m_ramping, false))
        gst_object_remove_control_binding(GST_OBJECT(m_volume.get()), m_binding.get());
    g_object_set(m_volume.get(), "volume", gain, nullptr);
}

void GainRamp::pass(GstPad* pad, GstBuffer* buffer)
{
    std::lock_guard lock(m_mutex);
    if (!m_pending && !m_ramping)
        return;
    // The element reads its controller at the stream time of each sample, as here.
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event)
        return;
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    const GstClockTime at =
        gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    gst_event_unref(event);
    if (!GST_CLOCK_TIME_IS_VALID(at))
        return;
    if (!m_pending) {
        // The ramp has reached its level before this buffer: every sample of it is at m_target.
        if (at >= m_settled)
            rest(m_target);
        return;
    }
    m_pending = false;
    if (std::exchange(m_jump, false)) {
        rest(m_target);
        m_settled = at;
        return;
    }
    double from = 0;
    if (m_ramping)
        gst_control_source_get_value(m_source.get(), at, &from);
    else
        g_object_get(m_volume.get(), "volume", &from, nullptr);
    // Only this thread reads the points, so they can be laid anew in place; the one at 0
    // keeps every earlier time defined. Level stretches on both sides make the cubic an S:
    // it leaves and reaches each level without a kink.
    auto* points = GST_TIMED_VALUE_CONTROL_SOURCE(m_source.get());
    gst_timed_value_control_source_unset_all(points);
    gst_timed_value_control_source_set(points, 0, from);
    gst_timed_value_control_source_set(points, at, from);
    gst_timed_value_control_source_set(points, at + RampTime, m_target);
    gst_timed_value_control_source_set(points, at + 2 * RampTime, m_target);
    if (!std::exchange(m_ramping, true)) {
        gst_object_add_control_binding(GST_OBJECT(m_volume.get()), m_binding.get());
        // At a level of 1 the element passes buffers through without looking at its
        // controller, until a level read from it differs; this one starts the ramp.
        gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(m_volume.get()), FALSE);
    }
    m_settled = at + RampTime;
}
