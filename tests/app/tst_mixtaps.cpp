/*
 * Plays one sound through the taps of two outputs for each combination of recording and broadcast,
 * and compares the names of the sinks that heard it. The same taps are used again after the
 * recording is removed.
 */
#include "app/MixTaps.h"

#include "platform/GstSupport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Use = MixTaps::Use;

class TestMixTaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What each output's tap feeds as the recording and the broadcast come and go beneath it.
    void feedsWhatIsSet_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("broadcast");
        QTest::newRow("neither") << false << false;
        QTest::newRow("recording alone") << true << false;
        QTest::newRow("broadcast alone") << false << true;
        QTest::newRow("both") << true << true;
    }
    void feedsWhatIsSet()
    {
        QFETCH(bool, record);
        QFETCH(bool, broadcast);
        MixTaps taps(2);
        // Handed out before anything is set, as an output keeps it.
        const OutputTap output0 = taps.tap(0);
        const OutputTap output1 = taps.tap(1);
        QStringList heard;
        // The name is captured by value because the argument is a temporary, gone before the sink
        // runs.
        const auto sink = [&heard](const QString& name) {
            return [&heard, name](const TappedSound&) { heard << name; };
        };
        if (record)
            taps.set(Use::Record, 0, sink(u"record 0"_s));
        if (broadcast) {
            taps.set(Use::Broadcast, 0, sink(u"broadcast 0"_s));
            taps.set(Use::Broadcast, 1, sink(u"broadcast 1"_s));
        }
        QCOMPARE(taps.any(), record || broadcast);
        // Null pointers will do, as the sinks ignore the sound.
        const TappedSound sound{nullptr, nullptr};
        output0(sound);
        output1(sound);
        // Order counts: with both set, output 0 gives record 0 then broadcast 0, and output 1 adds
        // broadcast 1.
        QStringList expected;
        if (record)
            expected << u"record 0"_s;
        if (broadcast)
            expected << u"broadcast 0"_s << u"broadcast 1"_s;
        QCOMPARE(heard, expected);

        // Each goes alone; the other stays.
        heard.clear();
        // An empty function takes the sink away; in the rows without a recording there is none to
        // take.
        taps.set(Use::Record, 0, {});
        output0(sound);
        QCOMPARE(heard, broadcast ? QStringList{u"broadcast 0"_s} : QStringList());
        // Set per output, so cleared per output before any() is expected to be false.
        taps.set(Use::Broadcast, 0, {});
        taps.set(Use::Broadcast, 1, {});
        QVERIFY(!taps.any());
    }
};

QTEST_GUILESS_MAIN(TestMixTaps)
#include "tst_mixtaps.moc"
