#include "platform/GstSupport.h"

#include <gst/audio/gstaudiobasesink.h>

#include <cmath>
#include <mutex>

bool initGstreamer()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        GError* raw = nullptr;
        started = gst_init_check(nullptr, nullptr, &raw);
        GErrorPtr error(raw);
        // The sound server names our client by it.
        g_set_application_name("Vandrel");
        // Left to its rank, MP3 goes to the libav decoder, which drags in some 36 MB of
        // libraries and slows the first open; mpg123 decodes it alike for a fraction.
        if (started) {
            if (GstPluginFeature* mpg123 =
                    gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec")) {
                gst_plugin_feature_set_rank(mpg123, GST_RANK_PRIMARY + 1);
                gst_object_unref(mpg123);
            }
        }
    });
    return started;
}

namespace {

// Calls apply for every element inside the bin now, and connects handler to the ones added
// later (the desktop's output picks its sink on the way to READY, inside the bin).
void forEachInside(GstElement* bin, void (*apply)(GstElement*, gpointer), GCallback handler,
                   gpointer data)
{
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        apply(GST_ELEMENT(g_value_get_object(&item)), data);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    g_signal_connect(bin, "deep-element-added", handler, data);
}

// Sinks of the sound server hold buffer-time ahead of what is heard and write it in segments
// of latency-time, and every segment is a round trip to the server and back.
// Music: the sinks' own 200 ms, in 40 ms segments. The default of 10 ms is for live input; a
// player that fills its buffer well ahead does with a quarter of those trips. Not more: the
// server runs its own output at half of what the stream's 200 ms leave beyond two segments,
// so longer segments drive the whole server to its shortest, busiest latency.
// The voice is made far faster than it is heard. A buffer that holds a whole announcement
// takes it in one go: the sink then waits for the end alone, instead of waking for every
// segment the server asks for (each a round trip, and a wake-up of the music's sink too,
// which waits on the same libpulse thread). A longer phrase follows in segments of 0.2 s.
void sizeSinkBuffer(GstElement* element, gpointer use)
{
    if (!GST_IS_AUDIO_BASE_SINK(element))
        return;
    const bool voice = static_cast<OutputUse>(GPOINTER_TO_INT(use)) == OutputUse::Voice;
    g_object_set(element, "buffer-time", gint64{voice ? 4'000'000 : 200'000}, "latency-time",
                 gint64{voice ? 200'000 : 40'000}, nullptr);
}

void onSinkAdded(GstBin*, GstBin*, GstElement* element, gpointer use)
{
    sizeSinkBuffer(element, use);
}

} // namespace

GstElement* makeOutputBin(const QString& description, bool withGain, OutputUse use, QString* error)
{
    const QString sink = description.trimmed().isEmpty()
                             ? QStringLiteral("autoaudiosink name=vandrel-output")
                             : description;
    // The gain works on float samples, so its steps are exact at any level.
    // The master volume that follows takes the float samples as they are.
    const QString gain = withGain ? QStringLiteral("audio/x-raw,format=F32LE ! volume name=%1 ! ")
                                        .arg(QLatin1String(GainElementName))
                                  : QString();
    // The master volume passes the sound through untouched while it is 1.
    const QString volume =
        QStringLiteral("volume name=%1 ! audioconvert ! ").arg(QLatin1String(VolumeElementName));
    const QByteArray launch = (QStringLiteral("audioconvert ! ") + gain + volume +
                               QStringLiteral("audioresample ! ") + sink)
                                  .toUtf8();
    GError* raw = nullptr;
    GstElement* bin = gst_parse_bin_from_description(launch.constData(), TRUE, &raw);
    GErrorPtr parseError(raw);
    if (parseError) {
        if (error)
            *error = QString::fromUtf8(parseError->message);
        if (bin)
            gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    forEachInside(bin, sizeSinkBuffer, G_CALLBACK(onSinkAdded),
                  GINT_TO_POINTER(static_cast<int>(use)));
    return bin;
}

void setOutputVolume(GstElement* outputBin, double volume)
{
    if (!GST_IS_BIN(outputBin))
        return;
    GstObjectPtr<GstElement> element(gst_bin_get_by_name(GST_BIN(outputBin), VolumeElementName));
    if (element)
        g_object_set(element.get(), "volume", volume, nullptr);
}

namespace {

void applyStreamProperties(GstElement* element, gpointer properties)
{
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "stream-properties"))
        g_object_set(element, "stream-properties", static_cast<GstStructure*>(properties), nullptr);
}

void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer properties)
{
    applyStreamProperties(element, properties);
}

} // namespace

void setStreamRole(GstElement* outputBin, const char* role, const char* restoreId)
{
    if (!GST_IS_BIN(outputBin))
        return;
    GstStructure* properties = gst_structure_new(
        "props", "media.role", G_TYPE_STRING, role, "application.name", G_TYPE_STRING, "Vandrel",
        "application.icon_name", G_TYPE_STRING, "vandrel", nullptr);
    if (restoreId)
        gst_structure_set(properties, "module-stream-restore.id", G_TYPE_STRING, restoreId,
                          nullptr);
    // Kept with the bin, for the sinks it makes later.
    g_object_set_data_full(G_OBJECT(outputBin), "vandrel-stream-properties", properties,
                           reinterpret_cast<GDestroyNotify>(gst_structure_free));
    forEachInside(outputBin, applyStreamProperties, G_CALLBACK(onElementAdded), properties);
}

bool outputFellBack(GstElement* outputBin)
{
    if (!GST_IS_BIN(outputBin))
        return false;
    GstObjectPtr<GstElement> output(gst_bin_get_by_name(GST_BIN(outputBin), "vandrel-output"));
    if (!output || !GST_IS_BIN(output.get()))
        return false;
    bool fake = false;
    GstIterator* it = gst_bin_iterate_elements(GST_BIN(output.get()));
    GValue item = G_VALUE_INIT;
    bool more = true;
    while (more) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK: {
            auto* element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory* factory = gst_element_get_factory(element);
            if (factory && g_str_equal(gst_plugin_feature_get_name(factory), "fakesink"))
                fake = true;
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            fake = false;
            gst_iterator_resync(it);
            break;
        default:
            more = false;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return fake;
}

namespace {

// The default output's place in the bin, and the element linked to it.
GstObjectPtr<GstElement> defaultOutput(GstElement* outputBin)
{
    if (!GST_IS_BIN(outputBin))
        return {};
    return GstObjectPtr<GstElement>(gst_bin_get_by_name(GST_BIN(outputBin), "vandrel-output"));
}

const char* factoryName(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory ? gst_plugin_feature_get_name(factory) : nullptr;
}

bool replaceOutput(GstElement* outputBin, GstElement* output, GstElement* replacement)
{
    GstObjectPtr<GstPad> pad(gst_element_get_static_pad(output, "sink"));
    GstObjectPtr<GstPad> peer(pad ? gst_pad_get_peer(pad.get()) : nullptr);
    GstObjectPtr<GstElement> before(peer ? gst_pad_get_parent_element(peer.get()) : nullptr);
    if (!before || !replacement) {
        if (replacement)
            gst_object_unref(gst_object_ref_sink(replacement));
        return false;
    }
    gst_element_unlink(before.get(), output);
    gst_bin_remove(GST_BIN(outputBin), output);
    gst_object_set_name(GST_OBJECT(replacement), "vandrel-output");
    gst_bin_add(GST_BIN(outputBin), replacement);
    return gst_element_link(before.get(), replacement);
}

} // namespace

bool setSilentOutput(GstElement* outputBin, bool silent)
{
    GstObjectPtr<GstElement> output = defaultOutput(outputBin);
    if (!output)
        return false;
    const char* wanted = silent ? "fakesink" : "autoaudiosink";
    if (const char* now = factoryName(output.get()); !silent && now && g_str_equal(now, wanted))
        return true;
    GstElement* replacement = gst_element_factory_make(wanted, nullptr);
    if (silent && replacement)
        g_object_set(replacement, "sync", TRUE, nullptr);
    return replaceOutput(outputBin, output.get(), replacement);
}

QByteArray chosenOutput(GstElement* outputBin)
{
    GstObjectPtr<GstElement> output = defaultOutput(outputBin);
    if (!output)
        return {};
    if (!GST_IS_BIN(output.get())) {
        const char* name = factoryName(output.get());
        return name && !g_str_equal(name, "fakesink") ? QByteArray(name) : QByteArray();
    }
    QByteArray chosen;
    GstIterator* it = gst_bin_iterate_sinks(GST_BIN(output.get()));
    GValue item = G_VALUE_INIT;
    if (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        const char* name = factoryName(GST_ELEMENT(g_value_get_object(&item)));
        if (name && !g_str_equal(name, "fakesink"))
            chosen = name;
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return chosen;
}

bool connectChosenOutput(GstElement* outputBin, const QByteArray& factory)
{
    GstObjectPtr<GstElement> output = defaultOutput(outputBin);
    if (!output || factory.isEmpty())
        return false;
    GstElement* sink = gst_element_factory_make(factory.constData(), nullptr);
    if (!sink)
        return false;
    gst_object_ref_sink(sink);
    // Outside the bin, as the desktop's output tries a sink: a failure posts nothing. Like it,
    // a sink that takes no sound at all (a server without a device) counts as none.
    bool connected = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    if (connected) {
        GstObjectPtr<GstPad> pad(gst_element_get_static_pad(sink, "sink"));
        GstCaps* takes = pad ? gst_pad_query_caps(pad.get(), nullptr) : nullptr;
        GstCaps* sound = gst_caps_new_empty_simple("audio/x-raw");
        connected = takes && gst_caps_can_intersect(sound, takes);
        gst_caps_unref(sound);
        if (takes)
            gst_caps_unref(takes);
    }
    if (!connected)
        gst_element_set_state(sink, GST_STATE_NULL);
    // The bin takes a reference of its own; ours goes below either way.
    const bool placed = connected && replaceOutput(outputBin, output.get(), sink);
    if (connected && !placed)
        gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return placed;
}

double gainForVolume(long hundredthsDb)
{
    // Below -100 dB nothing is audible; make it true silence.
    if (hundredthsDb <= -10000)
        return 0.0;
    if (hundredthsDb >= 0)
        return 1.0;
    return std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0);
}

namespace {

GstPadProbeReturn onTappedBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer tap)
{
    if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (caps) {
            (*static_cast<OutputTap*>(tap))(TappedSound{buffer, caps});
            gst_caps_unref(caps);
        }
    }
    return GST_PAD_PROBE_OK;
}

void deleteTap(gpointer tap)
{
    delete static_cast<OutputTap*>(tap);
}

GstObjectPtr<GstPad> tapPad(GstElement* outputBin)
{
    if (!GST_IS_BIN(outputBin))
        return {};
    GstObjectPtr<GstElement> volume(gst_bin_get_by_name(GST_BIN(outputBin), VolumeElementName));
    return GstObjectPtr<GstPad>(volume ? gst_element_get_static_pad(volume.get(), "src") : nullptr);
}

} // namespace

gulong tapOutput(GstElement* outputBin, OutputTap tap)
{
    const GstObjectPtr<GstPad> pad = tapPad(outputBin);
    if (!pad || !tap)
        return 0;
    return gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onTappedBuffer,
                             new OutputTap(std::move(tap)), deleteTap);
}

void untapOutput(GstElement* outputBin, gulong id)
{
    if (const GstObjectPtr<GstPad> pad = tapPad(outputBin); pad && id)
        gst_pad_remove_probe(pad.get(), id);
}
