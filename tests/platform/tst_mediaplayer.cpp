#include "platform/MediaPlayer.h"

#include "PlainUserAccess.h"
#include "TestHttpServer.h"
#include "TestMedia.h"

#include <QFile>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using FileFailure::Reason;

namespace {

// Keeps time like a sound card, needs no sound server.
const QString ClockSink = u"fakesink sync=true"_s;
// As fast as the machine goes.
const QString FastSink = u"fakesink sync=false"_s;

QString fileSink(const QString& path)
{
    return u"wavenc ! filesink location=\""_s + path + u'"';
}

} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tone = TestMedia::tone(m_dir.path(), u"tone.wav"_s, 1.0);
        QVERIFY(!m_tone.isEmpty());
    }

    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("WAV") << u"end.wav"_s;
        QTest::newRow("MP3") << u"end.mp3"_s;
        QTest::newRow("WMA") << u"end.wma"_s;
        QTest::newRow("MIDI") << u"end.mid"_s;
    }

    void playsToTheEnd()
    {
        QFETCH(QString, fileName);
        const QString path = TestMedia::tone(m_dir.path(), fileName, 0.8);
        QVERIFY(!path.isEmpty());
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(path));
        QCOMPARE(mp.FileName(), path);
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
        QCOMPARE(mp.CurrentPosition(), 0.0);
        QVERIFY(mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        QTRY_VERIFY(mp.CurrentPosition() > 0.2);
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        QVERIFY2(mp.CurrentPosition() > 0.6, qPrintable(QString::number(mp.CurrentPosition())));
    }

    void soundComesOut_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<double>("lowestDb");
        QTest::addColumn<double>("highestDb");
        // The tones are at -9 dBFS; the synthesizer's note is quieter and its own.
        QTest::newRow("WAV") << u"sound.wav"_s << -9.5 << -8.5;
        QTest::newRow("MP3") << u"sound.mp3"_s << -9.5 << -8.5;
        QTest::newRow("WMA") << u"sound.wma"_s << -9.5 << -8.5;
        QTest::newRow("MIDI") << u"sound.mid"_s << -60.0 << 0.0;
    }

    void soundComesOut()
    {
        QFETCH(QString, fileName);
        QFETCH(double, lowestDb);
        QFETCH(double, highestDb);
        const QString path = TestMedia::tone(m_dir.path(), fileName, 0.5);
        QVERIFY(!path.isEmpty());
        const QString out = m_dir.filePath(u"out-"_s + fileName + u".wav"_s);
        {
            MediaPlayer mp(fileSink(out));
            QVERIFY(mp.setFileName(path));
            QVERIFY(mp.Play());
            QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        }
        const auto wav = TestMedia::readWav(out);
        QVERIFY(wav);
        const double level = TestMedia::rmsDbfs(*wav, 0.05, 0.4);
        QVERIFY2(level >= lowestDb && level <= highestDb, qPrintable(QString::number(level)));
    }

    void readsTags_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("MP3") << u"tags.mp3"_s << u"Kraftwerk"_s << u"Das Model"_s;
        QTest::newRow("WMA") << u"tags.wma"_s << u"Die Ärzte"_s << u"Schrei nach Liebe"_s;
        QTest::newRow("WAV") << u"tags.wav"_s << u"Nena"_s << u"Irgendwie"_s;
        QTest::newRow("MP3 without tags") << u"bare.mp3"_s << QString() << QString();
        QTest::newRow("MP3 with title only") << u"title.mp3"_s << QString() << u"Allein"_s;
    }

    void readsTags()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        const QString path = TestMedia::tone(m_dir.path(), fileName, 0.3, artist, title);
        QVERIFY(!path.isEmpty());
        MediaPlayer mp(FastSink);
        QVERIFY(mp.setFileName(path));
        bool ok = false;
        QCOMPARE(mp.artist(&ok), artist);
        QVERIFY(ok);
        QCOMPARE(mp.title(&ok), title);
        QVERIFY(ok);
    }

    void midiHasNoTagsAndNoError()
    {
        const QString path = TestMedia::tone(m_dir.path(), u"tags.mid"_s, 0.3);
        MediaPlayer mp(FastSink);
        QVERIFY(mp.setFileName(path));
        bool ok = false;
        QCOMPARE(mp.artist(&ok), QString());
        QVERIFY(ok);
    }

    void relativePathOpensInTheWorkingFolder()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        MediaPlayer mp(FastSink);
        const bool opened = mp.setFileName(u"tone.wav"_s);
        QDir::setCurrent(before);
        QVERIFY(opened);
        QCOMPARE(mp.FileName(), u"tone.wav"_s);
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("mustFail");
        // Why it fails, when it does.
        QTest::addColumn<Reason>("reason");
        const QString dir = m_dir.path();
        const QString mp3 = TestMedia::tone(dir, u"whole.mp3"_s, 1.0);
        QTest::newRow("missing") << dir + u"/missing.mp3"_s << true << Reason::Missing;
        QTest::newRow("empty name") << QString() << true << Reason::Missing;
        QTest::newRow("folder") << dir << true << Reason::NotRegular;
        QTest::newRow("zero bytes")
            << TestMedia::zeroByteFile(dir, u"zero.mp3"_s) << true << Reason::Empty;
        QTest::newRow("text named .mp3")
            << TestMedia::textFile(dir, u"text.mp3"_s, "#EXTM3U\r\nnot a song at all\r\n"_ba)
            << true << Reason::NoAudio;
        QTest::newRow("text named .wav")
            << TestMedia::textFile(dir, u"text.wav"_s, QByteArray(5000, 'x')) << true
            << Reason::NoAudio;
        QTest::newRow("broken WAV header")
            << TestMedia::brokenHeaderWav(dir, u"broken.wav"_s) << false << Reason::NoAudio;
        QTest::newRow("truncated MP3")
            << TestMedia::truncatedCopy(mp3, dir, u"cut.mp3"_s, 7001) << false << Reason::NoAudio;
        QTest::newRow("MP3 cut in its header")
            << TestMedia::truncatedCopy(mp3, dir, u"stub.mp3"_s, 3) << true << Reason::NoAudio;
        QTest::newRow("named pipe")
            << TestMedia::namedPipe(dir, u"pipe.mp3"_s) << true << Reason::NotRegular;
        QTest::newRow("device") << u"/dev/zero"_s << true << Reason::NotRegular;
        QTest::newRow("unreadable")
            << TestMedia::unreadableFile(dir, u"locked.mp3"_s) << true << Reason::Unreadable;
    }

    // Whatever the file, the player answers at once, never hangs or crashes, and knows why it
    // cannot play it.
    void badFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, mustFail);
        QFETCH(Reason, reason);
        MediaPlayer mp(FastSink);
        const bool opened = [&] {
            std::optional<PlainUserAccess> plainUser;
            if (reason == Reason::Unreadable)
                plainUser.emplace();
            return mp.setFileName(path);
        }();
        QCOMPARE(mp.FileName(), path);
        if (mustFail)
            QVERIFY(!opened);
        QCOMPARE(mp.failure(), opened ? Reason::Unknown : reason);
        if (!opened) {
            QVERIFY(!mp.Play());
            QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
            QCOMPARE(mp.CurrentPosition(), 0.0);
            // No file, no tags: that is no failure to read them.
            bool ok = false;
            QCOMPARE(mp.artist(&ok), QString());
            QVERIFY(ok);
            return;
        }
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 10000);
    }

    void streams_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ranges");
        QTest::addColumn<bool>("plays");
        QTest::newRow("served") << u"/live/tone.mp3"_s << true << true;
        QTest::newRow("served without byte ranges") << u"/live/tone.mp3"_s << false << true;
        QTest::newRow("not found") << u"/missing.mp3"_s << true << false;
        QTest::newRow("closed port") << QString() << true << false;
    }

    // An http URL plays as a stream to its end; one that cannot be reached opens nothing.
    void streams()
    {
        QFETCH(QString, path);
        QFETCH(bool, ranges);
        QFETCH(bool, plays);
        QFile mp3(TestMedia::tone(m_dir.path(), u"stream.mp3"_s, 1.0, u"Tag"_s, u"Ignored"_s));
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        TestHttpServer server(mp3.readAll(), ranges);
        QVERIFY(server.listening());
        const QString url = path.isEmpty() ? TestHttpServer::closedPortUrl() : server.url(path);
        MediaPlayer mp(ClockSink);
        QElapsedTimer opening;
        opening.start();
        QCOMPARE(mp.setFileName(url), plays);
        QVERIFY2(opening.elapsed() < 3000, qPrintable(QString::number(opening.elapsed())));
        QCOMPARE(mp.FileName(), url);
        bool ok = false;
        QCOMPARE(mp.artist(&ok), QString());
        QVERIFY(ok);
        if (!plays) {
            QVERIFY(!mp.Play());
            return;
        }
        mp.setVolume(-1300);
        QVERIFY(mp.Play());
        QTRY_VERIFY(mp.CurrentPosition() > 0.3);
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        QVERIFY2(mp.CurrentPosition() > 0.8, qPrintable(QString::number(mp.CurrentPosition())));
    }

    void failedOpenLeavesNoFileOpen()
    {
        MediaPlayer mp(FastSink);
        QVERIFY(mp.setFileName(m_tone));
        const QString bad = TestMedia::textFile(m_dir.path(), u"bad.wma"_s, "hello"_ba);
        QVERIFY(!mp.setFileName(bad));
        QVERIFY(!mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
        QCOMPARE(mp.FileName(), bad);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
    }

    // An output named by the caller that cannot be opened is no fault of the file's.
    void outputThatCannotOpen()
    {
        MediaPlayer mp(u"filesink location=\""_s + m_dir.filePath(u"gone/out.raw"_s) + u'"');
        QVERIFY(!mp.setFileName(m_tone));
        QCOMPARE(mp.failure(), Reason::NoOutput);
        QVERIFY(!mp.Play());
    }

    void volumeIsInHundredthsOfDecibels_data()
    {
        QTest::addColumn<long>("volume");
        QTest::addColumn<int>("when");
        QTest::addColumn<double>("expectedDb");
        QTest::newRow("-13 dB") << -1300L << int(BeforeOpen) << -13.0;
        QTest::newRow("-0.5 dB") << -50L << int(BeforeOpen) << -0.5;
        QTest::newRow("-40 dB") << -4000L << int(BeforeOpen) << -40.0;
        QTest::newRow("above 0 is full") << 500L << int(BeforeOpen) << 0.0;
        QTest::newRow("-13 dB set on the open file") << -1300L << int(AfterOpen) << -13.0;
        QTest::newRow("-13 dB set right after Play") << -1300L << int(AfterPlay) << -13.0;
    }

    // Measured from the very first sample: a track started lowered has no loud blip.
    void volumeIsInHundredthsOfDecibels()
    {
        QFETCH(long, volume);
        QFETCH(int, when);
        QFETCH(double, expectedDb);
        if (!std::isfinite(m_fullLevel))
            m_fullLevel = levelAt(0, BeforeOpen);
        const double level = levelAt(volume, VolumeMoment(when));
        QVERIFY(std::isfinite(m_fullLevel));
        QVERIFY2(std::abs(level - m_fullLevel - expectedDb) <= 0.1,
                 qPrintable(u"%1 dB below full"_s.arg(m_fullLevel - level)));
    }

    void volumeFarBelowIsSilence() { QVERIFY(std::isinf(levelAt(-10000, BeforeOpen))); }

    void volumeReadsBack()
    {
        MediaPlayer mp(FastSink);
        QCOMPARE(mp.Volume(), 0L);
        mp.setVolume(-1300);
        QCOMPARE(mp.Volume(), -1300L);
        mp.setVolume(-20000);
        QCOMPARE(mp.Volume(), -20000L);
        mp.setVolume(300);
        QCOMPARE(mp.Volume(), 0L);
    }

    void pauseHoldsAndPlayResumes()
    {
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        QTRY_VERIFY(mp.CurrentPosition() > 0.2);
        mp.Pause();
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Paused));
        const double held = mp.CurrentPosition();
        QTest::qWait(300);
        QVERIFY(std::abs(mp.CurrentPosition() - held) < 0.05);
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Paused));
        QVERIFY(mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        QTRY_VERIFY(mp.CurrentPosition() > held + 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
    }

    // Pause and Stop halt the pipeline a little later, once the faded-out sound is heard; a
    // command meanwhile takes over: Play keeps it playing, Stop ends stopped, and from there
    // Play starts where the caller set the position.
    void commandsDuringTheHalt_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("rewind");
        QTest::newRow("pause, play") << false << false;
        QTest::newRow("pause, stop, play where it stopped") << true << false;
        QTest::newRow("pause, stop, back to the start, play") << true << true;
    }

    void commandsDuringTheHalt()
    {
        QFETCH(bool, stop);
        QFETCH(bool, rewind);
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        QTRY_VERIFY(mp.CurrentPosition() > 0.3);
        mp.Pause();
        const double held = mp.CurrentPosition();
        if (stop) {
            mp.Stop();
            QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
            QCOMPARE(mp.CurrentPosition(), held);
            QVERIFY(std::abs(mp.Duration() - 1.0) < 0.01);
            QTest::qWait(300);
            QCOMPARE(mp.CurrentPosition(), held);
        }
        if (rewind) {
            mp.setCurrentPosition(0);
            QCOMPARE(mp.CurrentPosition(), 0.0);
        }
        QVERIFY(mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        QTest::qWait(300);
        // No late halt: the sound goes on, from the start after a rewind.
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        const double at = mp.CurrentPosition();
        const double from = rewind ? 0 : held;
        QVERIFY2(at > from + 0.2 && at < from + 0.55, qPrintable(QString::number(at)));
        QTRY_VERIFY(mp.CurrentPosition() > at + 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
    }

    void pauseWhenNotPlayingDoesNothing()
    {
        MediaPlayer mp(ClockSink);
        mp.Pause();
        QVERIFY(mp.setFileName(m_tone));
        mp.Pause();
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
    }

    void stopThenBackToTheStart()
    {
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        QTRY_VERIFY(mp.CurrentPosition() > 0.3);
        mp.Stop();
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
        mp.setCurrentPosition(0);
        QVERIFY(mp.CurrentPosition() < 0.05);
        QVERIFY(mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
    }

    void seekGoesThere()
    {
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(m_tone));
        mp.setCurrentPosition(0.7);
        QTRY_VERIFY(std::abs(mp.CurrentPosition() - 0.7) < 0.02);
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        QVERIFY(mp.CurrentPosition() > 0.9);
    }

    void seekPastTheEndEndsTheTrack()
    {
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(m_tone));
        mp.setCurrentPosition(100);
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 3000);
    }

    // The length asked once is the open file's, never the one before it.
    void durationOfTheOpenFile()
    {
        const QString longer = TestMedia::tone(m_dir.path(), u"longer.wav"_s, 2.5);
        QVERIFY(!longer.isEmpty());
        MediaPlayer mp(FastSink);
        QCOMPARE(mp.Duration(), 0.0);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(std::abs(mp.Duration() - 1.0) < 0.01);
        QVERIFY(mp.Play());
        QVERIFY(std::abs(mp.Duration() - 1.0) < 0.01);
        QVERIFY(mp.setFileName(longer));
        QVERIFY(std::abs(mp.Duration() - 2.5) < 0.01);
        QVERIFY(!mp.setFileName(m_dir.filePath(u"missing.wav"_s)));
        QCOMPARE(mp.Duration(), 0.0);
    }

    void playAfterTheEndStartsAgain()
    {
        MediaPlayer mp(FastSink);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        QVERIFY(mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
    }

    void nextFileWhilePlaying()
    {
        MediaPlayer mp(ClockSink);
        QVERIFY(mp.setFileName(m_tone));
        QVERIFY(mp.Play());
        QTRY_VERIFY(mp.CurrentPosition() > 0.1);
        const QString other = TestMedia::tone(m_dir.path(), u"other.mp3"_s, 0.5);
        QVERIFY(mp.setFileName(other));
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
        QVERIFY(mp.CurrentPosition() < 0.05);
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
    }

    // The file opened last, opened again, plays whole as at its first open.
    void sameFileAgain_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("after its end") << 0;
        QTest::newRow("after Stop") << 1;
        QTest::newRow("while it plays") << 2;
        QTest::newRow("after Pause") << 3;
    }

    void sameFileAgain()
    {
        QFETCH(int, before);
        const QString path =
            TestMedia::tone(m_dir.path(), u"again.mp3"_s, 1.0, u"Nena"_s, u"Irgendwie"_s);
        QVERIFY(!path.isEmpty());
        const QString out = m_dir.filePath(u"again%1.wav"_s.arg(before));
        {
            MediaPlayer mp(fileSink(out) + u" sync=true"_s);
            QVERIFY(mp.setFileName(path));
            QVERIFY(mp.Play());
            if (before == 0)
                QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
            else
                QTRY_VERIFY(mp.CurrentPosition() > 0.3);
            if (before == 1)
                mp.Stop();
            if (before == 3)
                mp.Pause();

            QVERIFY(mp.setFileName(path));
            QCOMPARE(mp.artist(), u"Nena"_s);
            QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
            QVERIFY(std::abs(mp.Duration() - 1.0) < 0.05);
            QCOMPARE(mp.CurrentPosition(), 0.0);
            mp.setVolume(-600);
            QVERIFY(mp.Play());
            QCOMPARE(mp.PlayState(), int(IMediaPlayer::Playing));
            QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
            QVERIFY2(mp.CurrentPosition() > 0.9, qPrintable(QString::number(mp.CurrentPosition())));
        }
        // The sink's file holds the last open's sound alone, from its top, 6 dB down.
        const auto wav = TestMedia::readWav(out);
        QVERIFY(wav);
        QVERIFY2(std::abs(wav->seconds() - 1.0) < 0.1, qPrintable(QString::number(wav->seconds())));
        const double level = TestMedia::rmsDbfs(*wav, 0.05, 0.9);
        QVERIFY2(std::abs(level - (-9 - 6)) < 0.5, qPrintable(QString::number(level)));
    }

    // A file changed since it opened last is opened as it is now: one that no longer decodes
    // fails before the call returns, however its change tries to hide.
    void changedSinceItOpened_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("another file in its place") << 0;
        QTest::newRow("rewritten") << 1;
        QTest::newRow("rewritten to its size, modification time set back") << 2;
    }

    void changedSinceItOpened()
    {
        QFETCH(int, change);
        const QString path = TestMedia::tone(m_dir.path(), u"changed%1.wav"_s.arg(change), 0.5);
        QVERIFY(!path.isEmpty());
        MediaPlayer mp(FastSink);
        QVERIFY(mp.setFileName(path));
        QVERIFY(mp.Play());
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        QVERIFY(mp.setFileName(path));

        const QFileInfo before(path);
        const QByteArray text(change == 2 ? before.size() : 5, 'x');
        if (change == 0) {
            const QString other = TestMedia::textFile(m_dir.path(), u"other.txt"_s, text);
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(other, path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(text), text.size());
            if (change == 2)
                QVERIFY(file.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
        }
        QVERIFY(!mp.setFileName(path));
        QCOMPARE(mp.failure(), Reason::NoAudio);
        QVERIFY(!mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
    }

    void nothingOpenIsHarmless()
    {
        MediaPlayer mp;
        mp.Stop();
        mp.Pause();
        mp.setCurrentPosition(3);
        QVERIFY(!mp.Play());
        QCOMPARE(mp.PlayState(), int(IMediaPlayer::Stopped));
        QCOMPARE(mp.CurrentPosition(), 0.0);
        QCOMPARE(mp.FileName(), QString());
    }

    // Without a sound device the default output keeps time silently and says so once while
    // the outage lasts.
    void defaultOutputWithoutDevice()
    {
        MediaPlayer mp;
        QSignalSpy told(&mp, &MediaPlayer::noAudioOutput);
        const QString path = TestMedia::tone(m_dir.path(), u"quiet.wav"_s, 0.6);
        QVERIFY(mp.setFileName(path));
        if (!told.wait(500))
            QSKIP("this machine has an audio output");
        QCOMPARE(told.count(), 1);
        QElapsedTimer played;
        played.start();
        QVERIFY(mp.Play());
        QTRY_VERIFY(mp.CurrentPosition() > 0.2);
        QTRY_COMPARE_WITH_TIMEOUT(mp.PlayState(), int(IMediaPlayer::Stopped), 5000);
        QVERIFY(played.elapsed() >= 500);

        QVERIFY(mp.setFileName(path));
        QVERIFY(!told.wait(300));
        QCOMPARE(told.count(), 1);
    }

private:
    enum VolumeMoment
    {
        BeforeOpen,
        AfterOpen,
        AfterPlay
    };

    // RMS of a 1 s tone played at volume onto a file sink, the last 0.05 s left out.
    double levelAt(long volume, VolumeMoment when)
    {
        const QString out = m_dir.filePath(u"level%1.wav"_s.arg(++m_outputs));
        {
            // After Play the sound must flow at its pace, as it does on a sound card.
            MediaPlayer mp(fileSink(out) + (when == AfterPlay ? u" sync=true"_s : QString()));
            if (when == BeforeOpen)
                mp.setVolume(volume);
            if (!mp.setFileName(m_tone))
                return NAN;
            if (when == AfterOpen)
                mp.setVolume(volume);
            if (!mp.Play())
                return NAN;
            if (when == AfterPlay)
                mp.setVolume(volume);
            if (!QTest::qWaitFor([&mp] { return mp.PlayState() == IMediaPlayer::Stopped; }, 5000))
                return NAN;
        }
        const auto wav = TestMedia::readWav(out);
        if (!wav || wav->seconds() < 0.95)
            return NAN;
        return TestMedia::rmsDbfs(*wav, 0, 0.95);
    }

    QTemporaryDir m_dir;
    QString m_tone;
    int m_outputs = 0;
    double m_fullLevel = NAN;
};

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
