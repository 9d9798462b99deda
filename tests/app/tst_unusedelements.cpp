// Factories an audio player never plugs leave the registry; everything playback and our own
// recording outputs use stays.
#include "app/UnusedElements.h"

#include <gst/gst.h>

#include <QTest>

// Checks which GStreamer element factories an audio player can do without, first as a decision on
// a klass string, then as the effect on the live registry. The klass rows go straight to unused()
// and need no plugins. The registry test calls drop(), looks up elements that playback and
// recording rely on, and walks what is left for factories that dropped() would still pick. Its
// removals act on the registry of this process.
class TestUnusedElements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void klass_data()
    {
        QTest::addColumn<QString>("klass");
        QTest::addColumn<bool>("unused");
        QTest::newRow("video encoder") << u"Codec/Encoder/Video"_qs << true;
        QTest::newRow("image encoder") << u"Codec/Encoder/Image"_qs << true;
        QTest::newRow("muxer") << u"Codec/Muxer"_qs << true;
        QTest::newRow("payloader") << u"Codec/Payloader/Network/RTP"_qs << true;
        QTest::newRow("video sink") << u"Sink/Video"_qs << true;
        QTest::newRow("video filter") << u"Filter/Converter/Video/Scaler"_qs << true;
        QTest::newRow("video source") << u"Source/Video"_qs << true;
        QTest::newRow("audio encoder") << u"Codec/Encoder/Audio"_qs << false;
        // A bare Codec/Muxer goes, but one with an Audio part stays: wavenc carries this klass.
        QTest::newRow("wav writer") << u"Codec/Muxer/Audio"_qs << false;
        QTest::newRow("audio and video filter") << u"Filter/Effect/Video/Audio"_qs << false;
        QTest::newRow("video decoder") << u"Codec/Decoder/Video"_qs << false;
        QTest::newRow("demuxer") << u"Codec/Demuxer"_qs << false;
        QTest::newRow("video parser") << u"Codec/Parser/Converter/Video"_qs << false;
        QTest::newRow("depayloader") << u"Codec/Depayloader/Network/RTP"_qs << false;
        QTest::newRow("file sink") << u"Sink/File"_qs << false;
        QTest::newRow("generic") << u"Generic"_qs << false;
        QTest::newRow("tagger") << u"Formatter/Metadata"_qs << false;
        // Parts between the slashes have to match whole, so Videos does not count as Video.
        QTest::newRow("word, not part") << u"Sink/Videos"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }

    void klass()
    {
        QFETCH(QString, klass);
        QFETCH(bool, unused);
        QCOMPARE(UnusedElements::unused(klass), unused);
    }

    void registryKeepsWhatPlays()
    {
        // How many the first call removes depends on the plugins installed, so only the second
        // count is compared: with nothing left to remove it has to be 0.
        UnusedElements::drop();
        QCOMPARE(UnusedElements::drop(), 0);
        for (const char* name :
             {"playbin", "uridecodebin", "decodebin", "filesrc", "typefind", "audioconvert",
              "audioresample", "volume", "appsrc", "fakesink", "filesink", "wavenc", "wavparse",
              "identity", "capsfilter", "oggmux"}) {
            // A factory that is found comes with a reference of its own, given back below.
            GstElementFactory* factory = gst_element_factory_find(name);
            QVERIFY2(factory, name);
            gst_object_unref(factory);
        }
        // The list holds a reference to each feature, which keeps the names and klass strings read
        // in the loop valid until the list is freed.
        GList* factories =
            gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
        for (GList* l = factories; l; l = l->next) {
            const char* klass = gst_element_factory_get_metadata(GST_ELEMENT_FACTORY(l->data),
                                                                 GST_ELEMENT_METADATA_KLASS);
            const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(l->data));
            // dropped() takes the name beside the klass, so a factory's fate can rest on more than
            // its klass.
            QVERIFY2(!UnusedElements::dropped(QString::fromUtf8(name), QString::fromUtf8(klass)),
                     name);
        }
        gst_plugin_feature_list_free(factories);
        // videotestsrc is in the same package as playbin.
        QVERIFY(!gst_element_factory_find("videotestsrc"));
    }
};

QTEST_GUILESS_MAIN(TestUnusedElements)
#include "tst_unusedelements.moc"
