#include "platform/MediaPlayer.h"
#include "platform/ShowRecorder.h"

#include "SmallDisk.h"
#include "TestMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShowRecorder::Format)

namespace {

const QString ClockSink = u"fakesink sync=true"_s;

// The recording decoded into a WAV file, or nothing when it does not decode.
std::optional<TestMedia::Wav> decoded(const QString& path, const QString& wav)
{
    if (QProcess::execute(u"gst-launch-1.0"_s,
                          {u"-q"_s, u"filesrc"_s, u"location="_s + path, u"!"_s, u"decodebin"_s,
                           u"!"_s, u"audioconvert"_s, u"!"_s, u"wavenc"_s, u"!"_s, u"filesink"_s,
                           u"location="_s + wav}) != 0)
        return std::nullopt;
    return TestMedia::readWav(wav);
}

QString cueSheet(const QString& recording)
{
    const QFileInfo audio(recording);
    QFile cue(audio.path() + u'/' + audio.completeBaseName() + u".cue"_s);
    return cue.open(QIODevice::ReadOnly) ? QString::fromUtf8(cue.readAll()) : QString();
}

// The cue sheet's start times, in seconds.
std::vector<double> cueTimes(const QString& text)
{
    std::vector<double> times;
    static const QRegularExpression index(u"INDEX 01 (\\d\\d):(\\d\\d):(\\d\\d)"_s);
    for (auto it = index.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        times.push_back(m.captured(1).toInt() * 60 + m.captured(2).toInt() +
                        m.captured(3).toInt() / 75.0);
    }
    return times;
}

} // namespace

class TestShowRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Two tracks one after the other: the file is named by the start, decodes, is as long as
    // the show, and its cue sheet names each track where it starts.
    void recordsTheShowWithItsCueSheet_data()
    {
        QTest::addColumn<ShowRecorder::Format>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Ogg Vorbis") << ShowRecorder::Format::OggVorbis << u".ogg"_s;
        QTest::newRow("FLAC") << ShowRecorder::Format::Flac << u".flac"_s;
    }
    void recordsTheShowWithItsCueSheet()
    {
        QFETCH(ShowRecorder::Format, format);
        QFETCH(QString, extension);
        const QString first = TestMedia::tone(m_dir.path(), u"a.wav"_s, 1.5);
        const QString second = TestMedia::tone(m_dir.path(), u"b.wav"_s, 1.5, {}, {}, 660);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const QString folder = m_dir.filePath(u"shows "_s + extension);
        const QDateTime at(QDate(2024, 5, 17), QTime(20, 5, 9));
        ShowRecorder recorder;
        QSignalSpy failed(&recorder, &ShowRecorder::failed);
        QString error;
        QVERIFY2(recorder.start(folder, at, 1, format, &error), qPrintable(error));
        QCOMPARE(recorder.fileName(), folder + u"/Vandrel 2024-05-17 20-05-09"_s + extension);
        MediaPlayer player(ClockSink);
        player.setMixTap(recorder.tap(0));
        for (const QString& file : {first, second}) {
            QVERIFY(player.setFileName(file));
            recorder.item(u"Die Ärzte"_s, QFileInfo(file).baseName());
            QVERIFY(player.Play());
            QVERIFY(
                QTest::qWaitFor([&] { return player.PlayState() != IMediaPlayer::Playing; }, 5000));
        }
        recorder.stop();
        player.setMixTap({});
        QCOMPARE(failed.size(), 0);

        const auto wav = decoded(recorder.fileName(), m_dir.filePath(u"show.wav"_s));
        QVERIFY(wav);
        // The end waits for the mix's latency and its last block: up to a third of a second more.
        QVERIFY2(wav->seconds() > 2.7 && wav->seconds() < 3.4,
                 qPrintable(QString::number(wav->seconds())));
        const QString text = cueSheet(recorder.fileName());
        QVERIFY(text.contains(u"FILE \"Vandrel 2024-05-17 20-05-09%1\" WAVE"_s.arg(extension)));
        QVERIFY(text.contains(
            u"TRACK 01 AUDIO\n    TITLE \"a\"\n    PERFORMER \"Die Ärzte\"\n    INDEX 01 00:00:"_s));
        QVERIFY(text.contains(
            u"TRACK 02 AUDIO\n    TITLE \"b\"\n    PERFORMER \"Die Ärzte\"\n    INDEX 01 00:01:"_s));
        const std::vector<double> times = cueTimes(text);
        QCOMPARE(times.size(), size_t{2});
        QVERIFY2(times[0] < 0.1 && std::abs(times[1] - 1.5) < 0.2,
                 qPrintable(u"%1 s, %2 s"_s.arg(times[0]).arg(times[1])));
        // The second track lasts from its cue to the end of the file.
        QVERIFY2(std::abs(wav->seconds() - times[1] - 1.5) < 0.3,
                 qPrintable(u"%1 s after %2 s"_s.arg(wav->seconds()).arg(times[1])));
    }

    // A disk that fills up stops the recording with the reason; what was written decodes and
    // the cue sheet is there, naming the item.
    void fullDiskStopsTheRecording_data()
    {
        QTest::addColumn<ShowRecorder::Format>("format");
        QTest::addColumn<int>("room");
        // A few seconds of a tone in each, besides the cue sheet and its next version.
        QTest::newRow("Ogg Vorbis") << ShowRecorder::Format::OggVorbis << 24 * 1024;
        QTest::newRow("FLAC") << ShowRecorder::Format::Flac << 72 * 1024;
    }
    void fullDiskStopsTheRecording()
    {
        QFETCH(ShowRecorder::Format, format);
        QFETCH(int, room);
        SmallDisk disk;
        if (const QString reason = disk.mount(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY(disk.fillUpTo(room));
        const QString tone = TestMedia::tone(m_dir.path(), u"long.wav"_s, 30);
        QVERIFY(!tone.isEmpty());
        ShowRecorder recorder;
        QSignalSpy failed(&recorder, &ShowRecorder::failed);
        QString error;
        QVERIFY2(recorder.start(disk.path() + u"/shows"_s, QDateTime::currentDateTime(), 1, format,
                                &error),
                 qPrintable(error));
        MediaPlayer player(ClockSink);
        player.setMixTap(recorder.tap(0));
        QVERIFY(player.setFileName(tone));
        recorder.item(u"Die Ärzte"_s, u"Lang"_s);
        QVERIFY(player.Play());
        const bool stopped = QTest::qWaitFor([&] { return !failed.isEmpty(); }, 20000);
        const double played = player.CurrentPosition();
        player.Stop();
        player.setMixTap({});
        QVERIFY2(stopped, qPrintable(u"still recording after %1 s"_s.arg(played)));
        QVERIFY(!recorder.recording());
        QVERIFY(!failed.first().first().toString().isEmpty());
        recorder.stop();
        QCOMPARE(failed.size(), 1);

        const auto wav = decoded(recorder.fileName(), m_dir.filePath(u"full.wav"_s));
        QVERIFY(wav);
        // Told as the disk fills, not once some buffer is written at last.
        QVERIFY2(wav->seconds() > 0.5 && wav->seconds() < played + 0.5 &&
                     played < wav->seconds() + 2,
                 qPrintable(u"%1 s written of %2 s"_s.arg(wav->seconds()).arg(played)));
        QVERIFY2(TestMedia::rmsDbfs(*wav, 0.2, wav->seconds() - 0.2) > -12, "the tone is there");
        const QString text = cueSheet(recorder.fileName());
        QVERIFY2(
            text.contains(u"TITLE \"Lang\"\n    PERFORMER \"Die Ärzte\"\n    INDEX 01 00:00:"_s),
            qPrintable(text));
    }

    // Stopped before the failure is told, the recording still tells it: the file has no end.
    void fullDiskIsToldByTheStop_data()
    {
        QTest::addColumn<ShowRecorder::Format>("format");
        QTest::newRow("Ogg Vorbis") << ShowRecorder::Format::OggVorbis;
        QTest::newRow("FLAC") << ShowRecorder::Format::Flac;
    }
    void fullDiskIsToldByTheStop()
    {
        QFETCH(ShowRecorder::Format, format);
        SmallDisk disk;
        if (const QString reason = disk.mount(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        // Room for the cue sheet alone.
        QVERIFY(disk.fillUpTo(4096));
        ShowRecorder recorder;
        QSignalSpy failed(&recorder, &ShowRecorder::failed);
        QString error;
        QVERIFY2(recorder.start(disk.path() + u"/shows"_s, QDateTime::currentDateTime(), 1, format,
                                &error),
                 qPrintable(error));
        recorder.stop();
        QCOMPARE(failed.size(), 1);
        QVERIFY(!recorder.recording());
        QVERIFY(cueSheet(recorder.fileName()).contains(u"FILE \""_s));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestShowRecorder)
#include "tst_showrecorder.moc"
