/*
 * Checks the broadcast's part of a setup file. The round trip writes settings behind the format's
 * own lines, compares all bytes, reads them over the differing values from current() and writes
 * them once more. The by-key test reads hand-made lines and compares the fields, as text from
 * describe(), and the messages about refused ones.
 */
#include "SetupLines.h"
#include "settings/SetupFormat.h"

#include <QTest>

using namespace Qt::StringLiterals;
using SetupFormat::ReadError;

// The broadcast's lines of a setup file, after every other line and only when not default.

static const QStringList format2 = defaultSetupLines();

// The bitrate is a number and not text like its neighbours, hence the conversion. The by-key rows
// also write such lists out by hand in this order, so both must change together.
static QStringList describe(const SettingsValues& s)
{
    return {u"address=" + s.broadcast, u"format=" + s.broadcastFormat,
            u"bitrate=" + QString::number(s.broadcastBitrate), u"name=" + s.broadcastName,
            u"description=" + s.broadcastDescription};
}

// Off the defaults in every broadcast field, to read a file over.
static SettingsValues current()
{
    // Without an address line the read must clear this one; keeping it would show as a failed
    // comparison in the defaults row.
    SettingsValues s;
    s.broadcast = u"icecast://old@old:1/old"_s;
    s.broadcastFormat = u"mp3"_s;
    s.broadcastBitrate = 320;
    s.broadcastName = u"Old"_s;
    s.broadcastDescription = u"Old show"_s;
    return s;
}

class TestSetupBroadcast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<SettingsValues>("settings");
        QTest::addColumn<QByteArray>("tail");
        SettingsValues s;
        QTest::newRow("defaults: the format alone") << s << QByteArray();
        // s grows from row to row until it is reset for the last one, and a row keeps the copy it
        // was given.
        s.broadcast = u"icecast://source@radio.example:8000/live"_s;
        QTest::newRow("the address alone")
            << s << "Broadcast=icecast://source@radio.example:8000/live\r\n"_ba;
        s.broadcastFormat = u"opus"_s;
        s.broadcastBitrate = 96;
        s.broadcastName = u"Radio Vandrel"_s;
        // Blanks and the "=" inside stay as typed, and "Ä" is expected as the two UTF-8 bytes C3
        // 84.
        s.broadcastDescription = u" Die Ärzte = und mehr "_s;
        QTest::newRow("all, in order")
            << s
            << "Broadcast=icecast://source@radio.example:8000/live\r\nBroadcastFormat=opus\r\n"
               "BroadcastBitrate=96\r\nBroadcastName=Radio Vandrel\r\n"
               "BroadcastDescription= Die \xc3\x84rzte = und mehr \r\n"_ba;
        // Set last but written first: the order of lines is the format's and not that of the
        // changes.
        s.asRunLog = true;
        QTest::newRow("after the as-run log")
            << s
            << "AsRunLog=1\r\nBroadcast=icecast://source@radio.example:8000/live\r\n"
               "BroadcastFormat=opus\r\nBroadcastBitrate=96\r\nBroadcastName=Radio Vandrel\r\n"
               "BroadcastDescription= Die \xc3\x84rzte = und mehr \r\n"_ba;
        s = {};
        // A format is written as soon as it is not the default, whether or not there is an address
        // to use it.
        s.broadcastFormat = u"mp3"_s;
        QTest::newRow("a format without an address") << s << "BroadcastFormat=mp3\r\n"_ba;
    }
    void roundTrip()
    {
        QFETCH(SettingsValues, settings);
        QFETCH(QByteArray, tail);
        // No entries and no browse folder, which matches format2 built without arguments:
        // NumTracks=0 and an empty CurrentBrowsePath.
        const SetupFormat::Values values{.settings = settings};
        const QByteArray bytes = SetupFormat::write(values).bytes;
        QCOMPARE(bytes, crlf(format2) + tail);

        const SetupFormat::ReadResult r = SetupFormat::read(bytes, current());
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.refused, QStringList());
        QCOMPARE(describe(r.data.settings), describe(settings));
        QCOMPARE(SetupFormat::write(r.data).bytes, bytes);
    }

    // Read by key; a value that cannot be taken keeps the default and is told.
    void readByKey_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("refused");
        const QStringList defaults = describe(SettingsValues());
        QTest::newRow("none: the defaults") << QByteArray() << defaults << QStringList();
        // Blanks around the number and after "mp3" are dropped, the unknown key between them is
        // passed over, and name and description without lines are empty.
        QTest::newRow("in any order, blanks around the numbers")
            << "BroadcastBitrate= 64 \r\nLater=1\r\nBroadcastFormat=mp3 \r\n"
               "Broadcast=icecast://dj@h:9000/m\r\n"_ba
            << QStringList{u"address=icecast://dj@h:9000/m"_s, u"format=mp3"_s, u"bitrate=64"_s,
                           u"name="_s, u"description="_s}
            << QStringList();
        // 4 is below 8 and 1000 above 512; "128k" is refused for its letter although 128 is the
        // default that then stays.
        QTest::newRow("an unknown format, bitrates off the range")
            << "BroadcastFormat=flac\r\nBroadcastBitrate=4\r\nBroadcastBitrate=1000\r\n"
               "BroadcastBitrate=128k\r\n"_ba
            << defaults
            << QStringList{
                   u"\"BroadcastFormat=flac\" is not vorbis, opus nor mp3; the broadcast stays "
                   "vorbis."_s,
                   u"\"BroadcastBitrate=4\" is no whole number of kbit/s from 8 to 512; the "
                   "broadcast stays at 128 kbit/s."_s,
                   u"\"BroadcastBitrate=1000\" is no whole number of kbit/s from 8 to 512; the "
                   "broadcast stays at 128 kbit/s."_s,
                   u"\"BroadcastBitrate=128k\" is no whole number of kbit/s from 8 to 512; the "
                   "broadcast stays at 128 kbit/s."_s};
    }
    void readByKey()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, refused);
        // The file's values replace those in force: a missing line is the default.
        const SetupFormat::ReadResult r = SetupFormat::read(crlf(format2) + tail, current());
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.refused, refused);
        QCOMPARE(describe(r.data.settings), expected);
    }
};

QTEST_GUILESS_MAIN(TestSetupBroadcast)
#include "tst_setupbroadcast.moc"
