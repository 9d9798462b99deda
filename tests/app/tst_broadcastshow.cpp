// A whole show broadcast to an Icecast server of the test's own and recorded at once, heard
// as a listener hears it: the voice over the lowered music, the titles on the server's status
// page, the server lost and back mid-show without a gap in the local recording.
#include "PrivateIcecast.h"
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "player/FadeUp.h"
#include "settings/SettingsDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double Window = 0.05;
constexpr double Silence = -200;

struct Track
{
    QString file;
    QString artist;
    QString title;
    double seconds;
    double freq;
};

// The level of a recording window by window as wav-levels measures it: the start, the whole
// level and that of each frequency asked for, in dB.
struct Levels
{
    struct Row
    {
        double at;
        double total;
        std::vector<double> tones;
    };
    std::vector<Row> rows;

    static std::optional<Levels> of(const QString& wav, const QList<double>& freqs)
    {
        QStringList args{wav, QString::number(Window)};
        for (const double f : freqs)
            args << QString::number(f);
        QProcess levels;
        levels.start(QStringLiteral(WAV_LEVELS), args);
        if (!levels.waitForFinished(60000) || levels.exitCode() != 0)
            return std::nullopt;
        Levels table;
        for (const QByteArray& line : levels.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> cells = line.simplified().split(' ');
            if (cells.size() != 2 + freqs.size())
                continue;
            Row row{cells[0].toDouble(), cells[1].toDouble(), {}};
            for (qsizetype k = 2; k < cells.size(); ++k)
                row.tones.push_back(cells[k].toDouble());
            table.rows.push_back(std::move(row));
        }
        return table;
    }

    // Whatever is not the tone at column: the voice over the music.
    static double besides(const Row& row, int column)
    {
        const double rest =
            std::pow(10, row.total / 10) - std::pow(10, row.tones[size_t(column)] / 10);
        return rest > 0 ? std::max(Silence, 10 * std::log10(rest)) : Silence;
    }

    // The median level of the tone at column over the windows inside [from, to): words carry a
    // little of the tone's frequency now and then, which a mean would count.
    double tone(int column, double from, double to) const
    {
        std::vector<double> levels;
        for (const Row& r : rows)
            if (r.at >= from - 0.001 && r.at + Window <= to + 0.001)
                levels.push_back(r.tones[size_t(column)]);
        if (levels.empty())
            return Silence;
        const auto middle = levels.begin() + std::ptrdiff_t(levels.size() / 2);
        std::nth_element(levels.begin(), middle, levels.end());
        return *middle;
    }

    // The first window from on where measure crosses db upwards (above) or downwards; -1 when
    // none does.
    template <typename Measure>
    double first(Measure measure, double db, double from, bool above) const
    {
        for (const Row& r : rows)
            if (r.at >= from - 0.001 && (above ? measure(r) > db : measure(r) < db))
                return r.at;
        return -1;
    }

    // The start of the first stretch from on where measure stays above db (or below) for
    // seconds; -1 when none.
    template <typename Measure>
    double holds(Measure measure, double db, bool above, double from, double seconds) const
    {
        double start = -1;
        for (const Row& r : rows) {
            if (r.at < from - 0.001)
                continue;
            if (above ? measure(r) <= db : measure(r) >= db) {
                start = -1;
                continue;
            }
            if (start < 0)
                start = r.at;
            if (r.at + Window - start >= seconds - 0.001)
                return start;
        }
        return -1;
    }

    // The longest run of digital silence between the first sound and the last.
    double longestSilence() const
    {
        double longest = 0;
        double start = -1;
        bool heard = false;
        for (const Row& r : rows) {
            if (r.total > Silence) {
                if (heard && start >= 0)
                    longest = std::max(longest, r.at - start);
                heard = true;
                start = -1;
            } else if (heard && start < 0) {
                start = r.at;
            }
        }
        return longest;
    }
};

QString expected(const Track& t)
{
    return t.artist + u" - "_s + t.title;
}

bool decodeToWav(const QString& from, const QString& wav)
{
    return QProcess::execute(u"gst-launch-1.0"_s,
                             {u"-q"_s, u"filesrc"_s, u"location="_s + from, u"!"_s, u"decodebin"_s,
                              u"!"_s, u"audioconvert"_s, u"!"_s, u"wavenc"_s, u"!"_s, u"filesink"_s,
                              u"location="_s + wav}) == 0;
}

bool toolsMissing(QString* why)
{
    if (!PrivateIcecast::available())
        *why = u"icecast2 is not installed (Debian package icecast2)"_s;
    else if (QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty())
        *why = u"ffmpeg is not installed"_s;
    return !why->isEmpty();
}

} // namespace

class TestBroadcastShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_before = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_before); }

    // Three announced tracks broadcast as Ogg Vorbis and recorded; the server is killed and
    // started again while the second plays.
    void showOnAir()
    {
        QString why;
        if (toolsMissing(&why))
            QSKIP(qPrintable(why));
        QTemporaryDir dir;
        const QList<Track> tracks{{u"one.wav"_s, u"Die Ärzte"_s, u"Schrei nach Liebe"_s, 10, 440},
                                  {u"two.wav"_s, u"Ärger"_s, u"Zwölf Größen"_s, 16, 660},
                                  {u"three.wav"_s, u"Trio"_s, u"Da da da"_s, 9, 880}};
        QList<PlaylistEntry> entries;
        for (const Track& t : tracks) {
            QVERIFY(!TestMedia::tone(dir.path(), t.file, t.seconds, t.artist, t.title, t.freq)
                         .isEmpty());
            entries.append({expected(t), t.file});
        }
        const QString shows = dir.filePath(u"shows"_s);
        QVERIFY(QDir().mkpath(shows));

        PrivateIcecast icecast;
        QString error;
        QVERIFY2(icecast.start(&error), qPrintable(error));
        VandrelApp app(u"fakesink sync=true"_s);
        app.window().startup();
        app.settings().setBrowseFolder(dir.path() + u'/');
        QVERIFY(app.settings().set(&SettingsValues::recordFolder, shows));
        app.playlist().appendEntries(entries);
        IcecastTarget target;
        target.host = u"127.0.0.1"_s;
        target.port = icecast.port();
        target.mount = u"/live"_s;
        target.password = icecast.sourcePassword();
        app.broadcastTo(target);
        QVERIFY2(
            QTest::qWaitFor([&] { return app.broadcastStatus().startsWith(u"On air"_s); }, 15000),
            qPrintable(app.broadcastStatus()));

        // A listener from before the show until the server goes down.
        const QString heardFile = dir.filePath(u"heard.wav"_s);
        QProcess listener;
        listener.start(u"ffmpeg"_s,
                       {u"-v"_s, u"error"_s, u"-y"_s, u"-rw_timeout"_s, u"5000000"_s, u"-i"_s,
                        icecast.streamUrl(u"/live"_s), u"-t"_s, u"120"_s, heardFile});
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(heardFile).size() > 0; }, 10000));

        QElapsedTimer show;
        show.start();
        app.play();
        const auto titleOnAir = [&](int index) {
            return QTest::qWaitFor(
                [&] {
                    return app.currentTrack().index == index &&
                           icecast.title(u"/live"_s) == expected(tracks[index]);
                },
                20000);
        };
        for (int k : {0, 1})
            QVERIFY2(
                titleOnAir(k),
                qPrintable(u"for entry %1 the server shows \"%2\" while entry %3 plays"_s.arg(k)
                               .arg(icecast.title(u"/live"_s))
                               .arg(app.currentTrack().index)));

        // The stream runs a little behind the room: let the end of the first track reach the
        // listener before the server goes down.
        QVERIFY(QTest::qWaitFor(
            [&] { return app.currentTrack().index == 1 && app.position() >= 3'000'000; }, 10000));
        icecast.kill();
        QVERIFY(listener.waitForFinished(15000));
        QElapsedTimer back;
        back.start();
        QVERIFY2(icecast.start(&error), qPrintable(error));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const int now = app.currentTrack().index;
                         return app.broadcastStatus().startsWith(u"On air"_s) && now >= 0 &&
                                icecast.title(u"/live"_s) == expected(tracks[now]);
                     },
                     35000),
                 qPrintable(app.broadcastStatus()));
        const double reconnected = back.elapsed() / 1000.0;
        qInfo("stream and title back %.1f s after the server", reconnected);
        QVERIFY2(titleOnAir(2), qPrintable(icecast.title(u"/live"_s)));

        QTRY_COMPARE_WITH_TIMEOUT(app.playState(), int(IMediaPlayer::Stopped), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(app.sequencer().running(), false, 5000);
        const double lasted = show.elapsed() / 1000.0;
        app.stopBroadcast();

        // The voice over the first track, which is lowered by the gain while it speaks and
        // then faded back up.
        const auto heard = Levels::of(heardFile, {tracks[0].freq});
        QVERIFY(heard);
        const auto music = [](const Levels::Row& r) { return r.tones[0]; };
        const auto voice = [](const Levels::Row& r) { return Levels::besides(r, 0); };
        const double onset = heard->first(music, -40, 0, true);
        QVERIFY2(onset >= 0, "the first track is not heard in the stream");
        const double speechOn = heard->first(voice, -40, std::max(0.0, onset - 1), true);
        QVERIFY2(speechOn >= 0 && speechOn < onset + 1,
                 qPrintable(u"no voice within 1 s of the track at %1 s"_s.arg(onset)));
        const double speechOff = heard->holds(voice, -50, false, speechOn, 0.5);
        const double end = heard->first(music, -40, onset, false);
        QVERIFY2(
            speechOff > speechOn + 1 && end > speechOff + 2.5,
            qPrintable(
                u"voice %1 to %2 s, track %3 to %4 s"_s.arg(speechOn).arg(speechOff).arg(onset).arg(
                    end)));
        // The first half of the words: on a busy machine the stream may carry the last ones
        // after the voice has told it is done, as the fade-up begins.
        const double ducked = heard->tone(0, onset + 0.5, (speechOn + speechOff) / 2);
        const double full = heard->tone(0, end - 1.0, end - 0.1);
        // The fade-up ends on its last step at or below full volume.
        const double gain =
            double(FadeUp::series(SettingsDefaults::gain, SettingsDefaults::fadeUp).constLast() -
                   FadeUp::loweredVolume(SettingsDefaults::gain)) /
            100;
        QVERIFY2(full > -20, qPrintable(QString::number(full)));
        QVERIFY2(qAbs(full - ducked - gain) < 1.5,
                 qPrintable(u"music %1 dB lower while the voice speaks"_s.arg(full - ducked)));
        // Words can carry a little of the tone's frequency; the fade-up is what lasts.
        const double rises = heard->holds(music, ducked + 3, true, onset + 0.5, 0.3);
        QVERIFY2(rises > speechOff - 0.3 && rises < end - 1,
                 qPrintable(u"the music rises at %1 s, the voice ends at %2 s"_s.arg(rises).arg(
                     speechOff)));
        qInfo("in the stream: voice %.2f to %.2f s over the track from %.2f s, music %.2f dB "
              "under it, rising from %.2f s to %.2f dB",
              speechOn, speechOff, onset, ducked, rises, full);

        // The local recording went on while the server was away.
        const QStringList files = QDir(shows).entryList({u"*.ogg"_s}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 1);
        const QString recordedWav = dir.filePath(u"recorded.wav"_s);
        QVERIFY(decodeToWav(QDir(shows).filePath(files[0]), recordedWav));
        const auto recorded = Levels::of(recordedWav, {});
        QVERIFY(recorded && !recorded->rows.empty());
        const double length = recorded->rows.back().at + Window;
        double tracksLength = 0;
        for (const Track& t : tracks)
            tracksLength += t.seconds;
        qInfo("recorded %.2f s of a show of %.2f s, its tracks %.0f s", length, lasted,
              tracksLength);
        QVERIFY2(length > tracksLength - 0.5 && length < lasted + 0.1,
                 qPrintable(u"%1 s recorded of a show of %2 s"_s.arg(length).arg(lasted)));
        const double gap = recorded->longestSilence();
        QVERIFY2(gap < 0.3, qPrintable(u"%1 s of digital silence in the recording"_s.arg(gap)));
    }

    // A password the server refuses is told, and not tried again.
    void wrongPassword()
    {
        QString why;
        if (toolsMissing(&why))
            QSKIP(qPrintable(why));
        PrivateIcecast icecast;
        QString error;
        QVERIFY2(icecast.start(&error), qPrintable(error));
        VandrelApp app(u"fakesink sync=true"_s);
        app.window().startup();
        IcecastTarget target;
        target.host = u"127.0.0.1"_s;
        target.port = icecast.port();
        target.mount = u"/live"_s;
        target.password = u"wrong"_s;
        app.broadcastTo(target);
        const QString message =
            u"The server refused the password for icecast://source@127.0.0.1:%1/live."_s.arg(
                icecast.port());
        QTRY_COMPARE_WITH_TIMEOUT(app.broadcastStatus(), message, 15000);
        QVERIFY(!app.broadcasting());
        const int tried = icecast.sourceRequests(u"/live"_s);
        QVERIFY(tried > 0);
        // Longer than the first two retries would wait.
        QTest::qWait(4000);
        QCOMPARE(app.broadcastStatus(), message);
        QCOMPARE(icecast.sourceRequests(u"/live"_s), tried);
    }

private:
    QString m_before;
};

QTEST_MAIN(TestBroadcastShow)
#include "tst_broadcastshow.moc"
