// The whole player on a sound server of its own, recorded at its sink's monitor: how long the
// silence between the last sound of one track and the first of the next lasts. The tracks are
// tones, so every silence in the recording lies between two of them.
#include "PrivatePulse.h"
#include "TestMedia.h"

#include "app/VandrelApp.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;
// Sound is what a window of 2 ms holds above -40 dBFS.
constexpr int Window = Rate / 500;
constexpr double Floor = 0.01;

// The monitor of the private server's default sink, as the server plays it.
class MonitorRecording
{
public:
    bool start()
    {
        m_rec.start(u"parec"_s,
                    {u"-d"_s, u"@DEFAULT_MONITOR@"_s, u"--raw"_s, u"--format=s16le"_s,
                     u"--channels=1"_s, u"--rate=%1"_s.arg(Rate), u"--latency-msec=10"_s});
        return m_rec.waitForStarted(3000) &&
               QTest::qWaitFor([this] { return m_rec.bytesAvailable() > 0; }, 3000);
    }
    QByteArray stop()
    {
        m_rec.kill();
        m_rec.waitForFinished();
        return m_rec.readAllStandardOutput();
    }

private:
    QProcess m_rec;
};

struct Sounding
{
    // Seconds of sound in all, and the silences between the first sound and the last.
    double sound = 0;
    QList<double> gaps;
};

Sounding sounding(const QByteArray& raw)
{
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    Sounding out;
    qsizetype silentSince = -1;
    bool heard = false;
    for (qsizetype at = 0; at + Window <= count; at += Window) {
        int peak = 0;
        for (qsizetype k = at; k < at + Window; ++k)
            peak = std::max(peak, std::abs(int(samples[k])));
        if (peak / 32768.0 >= Floor) {
            if (heard && silentSince >= 0)
                out.gaps << double(at - silentSince) / Rate;
            heard = true;
            silentSince = -1;
            out.sound += double(Window) / Rate;
        } else if (silentSince < 0) {
            silentSince = at;
        }
    }
    return out;
}

// The event loop as the program runs it: QTest's waits sleep between their rounds, which would
// hold back each message of the players by up to 10 ms.
bool runUntil(const std::function<bool()>& done, int milliseconds)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(50);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace

class TestTrackGaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        QVERIFY(m_dir.isValid());
    }

    void noSilenceBetweenTracks_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("jingle");
        QTest::newRow("short names") << 1 << false;
        QTest::newRow("250-character names") << 250 << false;
        QTest::newRow("a jingle between them") << 1 << true;
    }

    // Each track is announced by its tags under a display name that scrolls or not.
    void noSilenceBetweenTracks()
    {
        QFETCH(int, nameLength);
        QFETCH(bool, jingle);
        constexpr double length = 4.5;
        constexpr double jingleLength = 1.0;
        QList<PlaylistEntry> tracks;
        for (int n = 0; n < 3; ++n) {
            const QString path = TestMedia::tone(m_dir.path(), u"t%1.wav"_s.arg(n), length, u"A"_s,
                                                 u"T%1"_s.arg(n), 440 + 110 * n);
            QVERIFY(!path.isEmpty());
            tracks << PlaylistEntry{QString(nameLength, QChar(u'a' + n)), path};
        }
        VandrelApp app;
        app.start();
        app.playlist().replaceEntries(tracks);
        if (jingle) {
            const QString gong =
                TestMedia::tone(m_dir.path(), u"gong.wav"_s, jingleLength, {}, {}, 880);
            QVERIFY(!gong.isEmpty());
            app.jingles().replaceEntries({PlaylistEntry{u"gong"_s, gong}});
        }

        MonitorRecording recording;
        QVERIFY(recording.start());
        app.play();
        QVERIFY(runUntil([&] { return app.state().i() == 2; }, 60000));
        QVERIFY(runUntil([&] { return app.sequencer().liveSequences() == 0; }, 60000));
        // What is still on its way from the server to the recorder.
        runUntil([] { return false; }, 300);
        const Sounding heard = sounding(recording.stop());

        const double expected = 3 * length + (jingle ? 2 * jingleLength : 0);
        QVERIFY2(heard.sound > expected - 0.2 && heard.sound < expected + 0.3,
                 qPrintable(u"%1 s of sound"_s.arg(heard.sound)));
        QStringList gaps;
        for (const double gap : heard.gaps)
            gaps << QString::number(gap * 1000, 'f', 0);
        qInfo("silences between tracks (ms): %s", qPrintable(gaps.join(u", "_s)));
        const double longest =
            heard.gaps.isEmpty() ? 0 : *std::max_element(heard.gaps.begin(), heard.gaps.end());
        QVERIFY2(longest <= 0.050, qPrintable(gaps.join(u", "_s)));
    }

private:
    PrivatePulse m_pulse;
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestTrackGaps)
#include "tst_trackgaps.moc"
