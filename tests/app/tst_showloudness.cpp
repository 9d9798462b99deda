// What a listener hears of a leveled show, at the sound server: tracks of three masters each at
// the target after the fade-up, and every announcement the same distance above the ducked music.
// The voice is moved to a sink of its own, which the server then keeps for it, so the music and
// the voice are recorded apart.
#include "PrivatePulse.h"
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "platform/ISpeechCharacter.h"
#include "platform/LoudnessMeter.h"
#include "playlist/PlaylistModel.h"
#include "settings/ShowSettings.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int rate = 44100;
// 100 ms windows of the recordings.
constexpr int window = rate / 10;

// A sink's monitor, recorded from start() on as 16-bit stereo.
class Recorder
{
public:
    explicit Recorder(const QString& sink)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_raw += m_process.readAllStandardOutput(); });
        m_process.start(u"parec"_s, {u"-d"_s, sink + u".monitor"_s, u"--raw"_s, u"--format=s16le"_s,
                                     u"--channels=2"_s, u"--rate=44100"_s, u"--latency-msec=20"_s});
    }
    ~Recorder() { stop(); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
        m_raw += m_process.readAllStandardOutput();
    }
    const std::int16_t* frames() const
    {
        return reinterpret_cast<const std::int16_t*>(m_raw.data());
    }
    int windows() const { return int(m_raw.size() / 4 / window); }

    // Loudness of windows [from, to); empty when silent or too short.
    std::optional<double> loudness(int from, int to) const
    {
        LoudnessMeter meter(2, rate);
        for (int w = std::max(from, 0); w < std::min(to, windows()); ++w)
            meter.add(frames() + std::size_t(w) * window * 2, window);
        return meter.loudness();
    }
    // The median of the 400 ms windows in [from, to).
    std::optional<double> steadyLoudness(int from, int to) const
    {
        std::vector<double> levels;
        for (int w = from; w + 4 <= to; ++w)
            if (const auto l = loudness(w, w + 4))
                levels.push_back(*l);
        if (levels.empty())
            return std::nullopt;
        std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2),
                         levels.end());
        return levels[levels.size() / 2];
    }
    bool sounding(int w) const
    {
        const std::int16_t* at = frames() + std::size_t(w) * window * 2;
        int peak = 0;
        for (int k = 0; k < window * 2; ++k)
            peak = std::max(peak, std::abs(int(at[k])));
        // About -50 dBFS.
        return peak > 100;
    }

private:
    QProcess m_process;
    QByteArray m_raw;
};

// Stretches of windows in which a recording sounds, gaps shorter than 0.5 s bridged (the
// pauses between the words of a phrase).
QList<std::pair<int, int>> stretches(const Recorder& r)
{
    QList<std::pair<int, int>> out;
    int quiet = 0;
    for (int w = 0; w < r.windows(); ++w) {
        if (!r.sounding(w)) {
            ++quiet;
            continue;
        }
        if (out.isEmpty() || quiet >= 5)
            out.append({w, w + 1});
        else
            out.last().second = w + 1;
        quiet = 0;
    }
    return out;
}

int lastSound(const Recorder& r)
{
    int last = -1;
    for (int w = 0; w < r.windows(); ++w)
        if (r.sounding(w))
            last = w;
    return last;
}

} // namespace

class TestShowLoudness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(u"cache"_s).toUtf8());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        // Three masters: a loud FLAC, an Opus file, a quiet WAV.
        m_tracks = {TestMedia::toneAt(m_dir.path(), u"loud.flac"_s, 8, -9),
                    TestMedia::toneAt(m_dir.path(), u"middle.opus"_s, 8, -14),
                    TestMedia::toneAt(m_dir.path(), u"quiet.wav"_s, 8, -20)};
        for (const QString& track : m_tracks)
            QVERIFY2(QFileInfo(track).size() > 0, qPrintable(track));
        m_app = std::make_unique<VandrelApp>();
        QVERIFY(m_app->speech().Load(speechCharacterId));
        QList<PlaylistEntry> entries;
        for (const QString& track : m_tracks)
            entries << PlaylistEntry{u"The Band - "_s + QFileInfo(track).baseName(), track};
        m_app->playlist().appendEntries(entries);
        // Measured before the show, as a show measures the entries ahead of the one playing.
        m_app->levels().leveler().measureAhead(m_tracks);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->levels().leveler().idle(), 20000);
        QVERIFY(routeVoiceAside());
    }

    void cleanupTestCase() { m_app.reset(); }

    void everyTrackAtTheTargetAndTheVoiceAboveIt_data()
    {
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("voiceLevel");
        // Neither at its default, so that each is seen to count.
        QTest::newRow("10 dB duck, voice 3 dB up") << u"10"_s << u"3"_s;
    }
    void everyTrackAtTheTargetAndTheVoiceAboveIt()
    {
        QFETCH(QString, gain);
        QFETCH(QString, voiceLevel);
        SettingsValues values;
        values.levelTracks = true;
        values.gain = gain;
        values.voiceLevel = voiceLevel;
        QVERIFY(m_app->settings().setValues(values));

        Recorder music(u"vandrel_null"_s);
        Recorder voice(u"vandrel_side"_s);
        QTest::qWait(300);
        m_app->play();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->state().i(), -1, 60000);
        QTest::qWait(300);
        music.stop();
        voice.stop();

        const auto phrases = stretches(voice);
        QCOMPARE(phrases.size(), m_tracks.size());
        const double margin = gain.toDouble() + voiceLevel.toDouble();
        for (int k = 0; k < phrases.size(); ++k) {
            const auto [from, to] = phrases[k];
            // Inside the phrase, off its edges. The music's level under it is its median over
            // 400 ms windows: a track's first moments can still pass at the level of the one
            // before it.
            const auto spoken = voice.loudness(from + 2, to - 2);
            const auto ducked = music.steadyLoudness(from + 2, to - 2);
            // The track's last 1.3 s, long after its fade-up: each track ends where the next
            // phrase begins.
            const int end = k + 1 < phrases.size() ? phrases[k + 1].first : lastSound(music) + 1;
            const auto full = music.loudness(end - 15, end - 2);
            QVERIFY2(spoken && ducked && full, qPrintable(QString::number(k)));
            const QString heard = u"track %1: voice %2, ducked %3, full %4 LUFS"_s.arg(k)
                                      .arg(*spoken, 0, 'f', 1)
                                      .arg(*ducked, 0, 'f', 1)
                                      .arg(*full, 0, 'f', 1);
            QVERIFY2(std::abs(*full + 18) <= 1, qPrintable(heard));
            QVERIFY2(std::abs(*spoken - *ducked - margin) <= 1, qPrintable(heard));
        }
    }

private:
    // One phrase moved to the side sink; the server's stream memory keeps the voice there.
    bool routeVoiceAside()
    {
        if (!m_app->speech().Speak(u"eins"_s))
            return false;
        static const QRegularExpression block(u"Sink Input #(\\d+)"_s);
        bool moved = QTest::qWaitFor(
            [&] {
                QString list;
                if (!m_pulse.pactl({u"list"_s, u"sink-inputs"_s}, &list))
                    return false;
                for (const QString& input : list.split(u"\n\n"_s)) {
                    const auto m = block.match(input);
                    if (m.hasMatch() && input.contains(u"media.role = \"announcement\""_s))
                        return m_pulse.pactl(
                            {u"move-sink-input"_s, m.captured(1), u"vandrel_side"_s});
                }
                return false;
            },
            5000);
        return moved && QTest::qWaitFor([&] { return m_app->speech().Status() == 0; }, 10000);
    }

    QTemporaryDir m_dir;
    PrivatePulse m_pulse{{u"module-stream-restore"_s}};
    QStringList m_tracks;
    std::unique_ptr<VandrelApp> m_app;
};

QTEST_MAIN(TestShowLoudness)
#include "tst_showloudness.moc"
