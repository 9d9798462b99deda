#include "platform/MediaPlayer.h"
#include "platform/ShowRecorder.h"

#include "TestMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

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

} // namespace

class TestShowRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Two tracks one after the other: the file is named by the start, decodes, is as long as
    // the show, and its cue sheet names each track where it starts.
    void recordsTheShowWithItsCueSheet()
    {
        const QString first = TestMedia::tone(m_dir.path(), u"a.wav"_s, 1.5);
        const QString second = TestMedia::tone(m_dir.path(), u"b.wav"_s, 1.5, {}, {}, 660);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const QString folder = m_dir.filePath(u"shows"_s);
        const QDateTime at(QDate(2024, 5, 17), QTime(20, 5, 9));
        ShowRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(folder, at, 1, &error), qPrintable(error));
        QCOMPARE(recorder.fileName(), folder + u"/Vandrel 2024-05-17 20-05-09.ogg"_s);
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

        const auto wav = decoded(recorder.fileName(), m_dir.filePath(u"show.wav"_s));
        QVERIFY(wav);
        QVERIFY2(std::abs(wav->seconds() - 3) < 0.3, qPrintable(QString::number(wav->seconds())));
        QFile cue(folder + u"/Vandrel 2024-05-17 20-05-09.cue"_s);
        QVERIFY(cue.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(cue.readAll());
        QVERIFY(text.contains(u"FILE \"Vandrel 2024-05-17 20-05-09.ogg\" WAVE"_s));
        QVERIFY(text.contains(
            u"TRACK 01 AUDIO\n    TITLE \"a\"\n    PERFORMER \"Die Ärzte\"\n    INDEX 01 00:00:"_s));
        QVERIFY(text.contains(
            u"TRACK 02 AUDIO\n    TITLE \"b\"\n    PERFORMER \"Die Ärzte\"\n    INDEX 01 00:01:"_s));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestShowRecorder)
#include "tst_showrecorder.moc"
