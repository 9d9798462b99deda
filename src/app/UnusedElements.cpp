/*
 * Picks out element factories by the words of their klass and removes them from the registry in
 * memory: drop() walks the factories, and dropped() decides on each through unused().
 */
#include "app/UnusedElements.h"

#include "platform/GstSupport.h"

#include <QStringList>

namespace UnusedElements {

bool unused(const QString& klass)
{
    const QStringList parts = klass.split(u'/');
    // Whole parts are compared, case included, so Demuxer does not count as Muxer.
    const auto has = [&parts](const char* part) { return parts.contains(QLatin1String(part)); };
    // Comes first, so that Codec/Encoder/Audio stays although it names an encoder.
    if (has("Audio"))
        return false;
    if (has("Encoder") || has("Muxer") || has("Payloader"))
        return true;
    // Codec/Decoder/Video stays, Filter/Effect/Video goes.
    return has("Video") &&
           !(has("Demuxer") || has("Decoder") || has("Parser") || has("Depayloader"));
}

bool dropped(const QString& name, const QString& klass)
{
    // The recording of the show writes Ogg, whose muxer names no audio.
    return unused(klass) && name != u"oggmux";
}

int drop()
{
    if (!initGstreamer())
        return 0;
    GstRegistry* registry = gst_registry_get();
    GList* factories = gst_registry_get_feature_list(registry, GST_TYPE_ELEMENT_FACTORY);
    int count = 0;
    // The list holds its own reference to each factory, so removing one leaves the walk intact.
    for (GList* l = factories; l; l = l->next) {
        auto* factory = GST_ELEMENT_FACTORY(l->data);
        const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        if (klass &&
            dropped(QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))),
                    QString::fromUtf8(klass))) {
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(factory));
            ++count;
        }
    }
    gst_plugin_feature_list_free(factories);
    return count;
}

} // namespace UnusedElements
