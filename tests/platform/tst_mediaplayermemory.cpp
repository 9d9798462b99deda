#include "platform/GstSupport.h"
#include "platform/MediaPlayer.h"

#include "TestMedia.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray factoryOf(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory ? QByteArray(gst_plugin_feature_get_name(factory)) : QByteArray();
}

} // namespace

// Counts GStreamer objects through the leaks tracer, which must be asked for before
// GStreamer starts: what was made between two checkpoints and what was freed.
class LiveObjects
{
public:
    LiveObjects()
    {
        GList* tracers = gst_tracing_get_active_tracers();
        for (GList* item = tracers; item; item = item->next) {
            if (!m_tracer && g_str_equal(G_OBJECT_TYPE_NAME(item->data), "GstLeaksTracer"))
                m_tracer = GST_TRACER(gst_object_ref(item->data));
        }
        g_list_free_full(tracers, gst_object_unref);
        if (m_tracer)
            g_signal_emit_by_name(m_tracer, "activity-start-tracking");
    }
    ~LiveObjects()
    {
        if (!m_tracer)
            return;
        g_signal_emit_by_name(m_tracer, "activity-stop-tracking");
        gst_object_unref(m_tracer);
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    bool available() const { return m_tracer; }

    // Objects made since the last call less those freed, with the types that grew most.
    int growth(QString* types)
    {
        GstStructure* checkpoint = nullptr;
        g_signal_emit_by_name(m_tracer, "activity-get-checkpoint", &checkpoint);
        QMap<QString, int> byType;
        const auto count = [&](const char* field, int sign) {
            const GValue* list = gst_structure_get_value(checkpoint, field);
            for (guint i = 0; i < gst_value_list_get_size(list); ++i) {
                const GstStructure* object =
                    gst_value_get_structure(gst_value_list_get_value(list, i));
                byType[QString::fromUtf8(gst_structure_get_string(object, "type-name"))] += sign;
            }
        };
        count("objects-created-list", 1);
        count("objects-removed-list", -1);
        gst_structure_free(checkpoint);
        int total = 0;
        for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
            total += it.value();
            if (it.value() > 5)
                *types += u"%1 %2, "_s.arg(it.value()).arg(it.key());
        }
        return total;
    }

private:
    GstTracer* m_tracer = nullptr;
};

class TestMediaPlayerMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("GST_TRACERS", "leaks");
        QVERIFY(initGstreamer());
        QVERIFY(m_dir.isValid());
        for (const QString& name : {u"a.wav"_s, u"b.mp3"_s, u"c.wma"_s}) {
            m_files << TestMedia::tone(m_dir.path(), name, 0.3, u"Artist"_s, u"Title"_s);
            QVERIFY(!m_files.last().isEmpty());
        }
    }

    // The sink made straight away in place of the desktop's output goes with its bin.
    void chosenOutputGoesWithItsBin()
    {
        GstElement* bin = makeOutputBin(QString(), true, OutputUse::Music, nullptr);
        QVERIFY(bin);
        gst_object_ref_sink(bin);
        QVERIFY(connectChosenOutput(bin, "fakesink"));
        GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "vandrel-output");
        QVERIFY(sink);
        QCOMPARE(factoryOf(sink), QByteArray("fakesink"));
        gst_object_unref(bin);
        // Only the reference taken here is left.
        QCOMPARE(GST_OBJECT_REFCOUNT_VALUE(sink), 1);
        gst_object_unref(sink);
    }

    // Every track change, whether the track played to its end, was cut short or failed to
    // open, leaves nothing behind: no decoders, no messages, no state of the old file.
    void trackChangesLeaveNothingBehind()
    {
        MediaPlayer mp(u"fakesink sync=false"_s);
        const QString broken = TestMedia::textFile(m_dir.path(), u"broken.mp3"_s, "no sound"_ba);
        const auto changes = [&](int count) {
            for (int n = 0; n < count; ++n) {
                const bool opened = mp.setFileName(n % 7 == 6 ? broken : m_files.at(n % 3));
                if (!opened)
                    continue;
                QVERIFY(mp.Play());
                mp.setVolume(-1300 + 123 * (n % 11));
                // Every other track plays to its end, so the end of stream reaches this
                // thread; the others are replaced while they play.
                if (n % 2 == 0)
                    QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 10000);
                else
                    QTest::qWait(5);
            }
        };
        changes(10);
        LiveObjects live;
        if (!live.available())
            QSKIP("GStreamer has no leaks tracer here");
        changes(60);
        QTest::qWait(50);
        QString types;
        const int growth = live.growth(&types);
        // Before the fix, each change kept some 170 objects.
        QVERIFY2(growth < 60, qPrintable(u"%1 more live objects: %2"_s.arg(growth).arg(types)));
    }

private:
    QTemporaryDir m_dir;
    QStringList m_files;
};

QTEST_GUILESS_MAIN(TestMediaPlayerMemory)
#include "tst_mediaplayermemory.moc"
