#include "app/UnusedElements.h"

#include "platform/GstSupport.h"

#include <QStringList>

namespace UnusedElements {

bool unused(const QString& klass)
{
    const QStringList parts = klass.split(u'/');
    const auto has = [&parts](const char* part) { return parts.contains(QLatin1String(part)); };
    if (has("Audio"))
        return false;
    if (has("Encoder") || has("Muxer") || has("Payloader"))
        return true;
    return has("Video") &&
           !(has("Demuxer") || has("Decoder") || has("Parser") || has("Depayloader"));
}

int drop()
{
    if (!initGstreamer())
        return 0;
    GstRegistry* registry = gst_registry_get();
    GList* factories = gst_registry_get_feature_list(registry, GST_TYPE_ELEMENT_FACTORY);
    int dropped = 0;
    for (GList* l = factories; l; l = l->next) {
        auto* factory = GST_ELEMENT_FACTORY(l->data);
        const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        if (klass && unused(QString::fromUtf8(klass))) {
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(factory));
            ++dropped;
        }
    }
    gst_plugin_feature_list_free(factories);
    return dropped;
}

} // namespace UnusedElements
