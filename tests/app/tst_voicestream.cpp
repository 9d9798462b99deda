// The voice at a sound server of its own that remembers streams' volumes, as desktops' servers
// do: its stream is one of its own there, and it speaks at the level the settings give it.
#include "PrivatePulse.h"
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "platform/LoudnessMeter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Phrase = u"Und jetzt kommt Kraftwerk mit dem super Titel Das Model"_s;

// What the sink's monitor heard of a phrase.
struct Heard
{
    double loudness = 0; // LUFS
    double peak = 0;     // dBFS
};

struct SinkInput
{
    int index = -1;
    int volume = -1; // percent
    QString text;    // all that pactl tells of it
};

} // namespace

class TestVoiceStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error));
        m_event = TestMedia::tone(m_dir.path(), u"event.wav"_s, 8);
        QVERIFY(!m_event.isEmpty());
        m_app = std::make_unique<VandrelApp>();
        QVERIFY(m_app->speech().Load(speechCharacterId));
    }

    void init() { m_app->settings().setValues(SettingsValues{}); }

    void cleanupTestCase() { m_app.reset(); }

    // What the sound server and its mixer are told of the voice's stream.
    void streamOfItsOwn()
    {
        QVERIFY(m_app->speech().Speak(Phrase));
        const SinkInput voice = waitForInput(voiceOf());
        QVERIFY2(voice.index >= 0, qPrintable(voice.text));
        for (const QString& property :
             QStringList{u"media.role = \"announcement\""_s,
                         u"module-stream-restore.id = \"vandrel-voice\""_s,
                         u"application.name = \"Vandrel\""_s, u"media.name = \""_s + Phrase + u'"'})
            QVERIFY2(voice.text.contains(property), qPrintable(property + u'\n' + voice.text));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->speech().Status(), 0, 15000);
    }

    // With level tracks off the voice level is a plain gain: -6 dB is 6 dB quieter as heard.
    void voiceLevelIsAGain()
    {
        const std::optional<Heard> full = recordPhrase();
        QVERIFY(m_app->settings().set(&SettingsValues::voiceLevel, u"-6"_s));
        const std::optional<Heard> lowered = recordPhrase();
        QVERIFY(full && lowered);
        QVERIFY2(std::abs(full->loudness - lowered->loudness - 6) <= 0.5,
                 qPrintable(
                     u"%1 LUFS at 0 dB, %2 at -6 dB"_s.arg(full->loudness).arg(lowered->loudness)));
    }

    // With level tracks on the phrase is heard at the target plus the voice level: the gain
    // above the ducked music.
    void leveledVoiceIsHeardAtItsMark_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("voiceLevel");
        QTest::addColumn<double>("expected");
        QTest::newRow("-18 LUFS") << u"-18"_s << u"0"_s << -18.0;
        QTest::newRow("-14 LUFS, +3 dB") << u"-14"_s << u"3"_s << -11.0;
    }
    void leveledVoiceIsHeardAtItsMark()
    {
        QFETCH(QString, target);
        QFETCH(QString, voiceLevel);
        QFETCH(double, expected);
        SettingsValues values;
        values.levelTracks = true;
        values.loudnessTarget = target;
        values.voiceLevel = voiceLevel;
        QVERIFY(m_app->settings().setValues(values));
        const std::optional<Heard> heard = recordPhrase();
        QVERIFY(heard);
        QVERIFY2(std::abs(heard->loudness - expected) <= 0.5,
                 qPrintable(QString::number(heard->loudness)));
        // Held between the samples too, where the server's resampling draws the wave.
        QVERIFY2(heard->peak <= VoiceLevel::peakCeiling + 0.2,
                 qPrintable(QString::number(heard->peak)));
    }

    // The server remembers the voice's volume under its own key: an event sound turned down
    // leaves the voice as it was, and the voice turned down leaves the event sounds.
    void volumeOfItsOwn()
    {
        {
            QProcess event;
            event.start(u"paplay"_s, {u"--property=media.role=event"_s, m_event});
            const SinkInput sound = waitForInput(processOf(event));
            QVERIFY2(sound.index >= 0, qPrintable(sound.text));
            QVERIFY(setVolume(sound.index, 20));
            QTRY_COMPARE(input(processOf(event)).volume, 20);
            event.kill();
            event.waitForFinished();
        }

        QVERIFY(m_app->speech().Speak(Phrase));
        SinkInput voice = waitForInput(voiceOf());
        QCOMPARE(voice.volume, 100);
        QVERIFY(setVolume(voice.index, 70));
        QTRY_COMPARE(input(voiceOf()).volume, 70);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->speech().Status(), 0, 15000);

        QVERIFY(m_app->speech().Speak(Phrase));
        voice = waitForInput(voiceOf());
        QCOMPARE(voice.volume, 70);
        // As it was, for whatever follows.
        QVERIFY(setVolume(voice.index, 100));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->speech().Status(), 0, 15000);

        QProcess event;
        event.start(u"paplay"_s, {u"--property=media.role=event"_s, m_event});
        const SinkInput sound = waitForInput(processOf(event));
        event.kill();
        event.waitForFinished();
        QCOMPARE(sound.volume, 20);
    }

    // A station ID said before an announcement is part of its phrase: the stream is named by
    // all that the voice says.
    void streamNamedByAllItSays()
    {
        const QString one = TestMedia::tone(m_dir.path(), u"one.wav"_s, 1.0);
        const QString two = TestMedia::tone(m_dir.path(), u"two.wav"_s, 2.0);
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        SettingsValues values;
        values.stationId = u"Radio Vandrel"_s;
        values.stationIdEvery = u"1"_s;
        QVERIFY(m_app->settings().setValues(values));
        m_app->playlist().appendEntries({{u"A - One"_s, one}, {u"B - Two"_s, two}});
        m_app->playlist().setAnnounced(0, false);
        m_app->sequencer().Play();
        const SinkInput voice = waitForInput(
            u"media.name = \"Radio Vandrel. Und jetzt kommt B mit dem super Titel Two\""_s);
        QVERIFY2(voice.index >= 0, qPrintable(voice.text));
        m_app->transport().Stop();
        m_app->playlist().clear();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->speech().Status(), 0, 15000);
    }

    // A show as a host sets it up: a template, names with symbols, and the voice a program of
    // the user's. The program is handed the text as one argument, the clip of the second track
    // is made while the first plays, and the stream is named by what the template said.
    void templateSpokenByACommand()
    {
        const QString one = TestMedia::tone(m_dir.path(), u"t1.wav"_s, 1.5);
        const QString two = TestMedia::tone(m_dir.path(), u"t2.wav"_s, 1.5);
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        const QString argv = m_dir.filePath(u"argv.txt"_s);
        const QString script = m_dir.filePath(u"voice.sh"_s);
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$4\" >> \"$ARGV_LOG\"\nexec espeak-ng -v \"$1\" -w "
                   "\"$3\" \"$4\"\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        qputenv("ARGV_LOG", argv.toLocal8Bit());

        SettingsValues values;
        values.templates = {u"Jetzt {artist} mit {title}[ vom Album {album}], Nummer {position} "
                            "von {count}"_s};
        values.speechCommand = u"\"%1\" {voice} -w {out} {text}"_s.arg(script);
        QVERIFY(m_app->settings().setValues(values));
        m_app->playlist().appendEntries(
            {{u"Yuki・Kaji - Eins"_s, one}, {u"AC & DC - Zwei"_s, two}});
        // From the first entry, wherever an earlier show stopped.
        m_app->playlist().select(0);
        m_app->transport().PlaySelected();
        const QString second = u"Jetzt AC und DC mit Zwei, Nummer 2 von 2"_s;
        QVERIFY2(
            waitForInput(u"media.name = \"Jetzt Yuki, Kaji mit Eins, Nummer 1 von 2\""_s).index >=
                0,
            qPrintable(input(u"media.name"_s).text));
        QTRY_VERIFY_WITH_TIMEOUT(readLines(argv).contains(second), 5000);
        QVERIFY2(waitForInput(u"media.name = \"%1\""_s.arg(second), 15000).index >= 0,
                 qPrintable(input(u"media.name"_s).text));
        m_app->transport().Stop();
        m_app->playlist().clear();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->speech().Status(), 0, 15000);
        // Made ahead once, not again when spoken.
        QCOMPARE(readLines(argv).count(second), 1);
        qunsetenv("ARGV_LOG");
    }

private:
    static QStringList readLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QString voiceOf()
    {
        return u"application.process.id = \"%1\""_s.arg(QCoreApplication::applicationPid());
    }
    static QString processOf(const QProcess& process)
    {
        return u"application.process.id = \"%1\""_s.arg(process.processId());
    }

    // The sink input whose properties hold marker; index -1 when there is none.
    SinkInput input(const QString& marker) const
    {
        QString list;
        m_pulse.pactl({u"list"_s, u"sink-inputs"_s}, &list);
        static const QRegularExpression volume(u"Volume: [^\\n]*?(\\d+)%"_s);
        for (const QString& text : list.split(u"Sink Input #"_s, Qt::SkipEmptyParts)) {
            // The sink's look at what the server takes, before its stream.
            if (!text.contains(marker) || text.contains(u"media.name = \"pulsesink probe\""_s))
                continue;
            const QRegularExpressionMatch match = volume.match(text);
            return {text.section(u'\n', 0, 0).toInt(),
                    match.hasMatch() ? match.captured(1).toInt() : -1, text};
        }
        return {-1, -1, list};
    }

    SinkInput waitForInput(const QString& marker, int ms = 5000) const
    {
        SinkInput found;
        if (!QTest::qWaitFor(
                [&] {
                    found = input(marker);
                    return found.index >= 0;
                },
                ms))
            found.index = -1;
        return found;
    }

    bool setVolume(int index, int percent) const
    {
        return m_pulse.pactl(
            {u"set-sink-input-volume"_s, QString::number(index), QString::number(percent) + u'%'});
    }

    // The phrase spoken once and recorded at the sink's monitor.
    std::optional<Heard> recordPhrase()
    {
        QProcess rec;
        rec.start(u"parec"_s, {u"-d"_s, u"vandrel_null.monitor"_s, u"--raw"_s, u"--format=s16le"_s,
                               u"--channels=2"_s, u"--rate=44100"_s, u"--latency-msec=20"_s});
        // Recording before the voice starts.
        QString outputs;
        if (!QTest::qWaitFor(
                [&] {
                    return m_pulse.pactl({u"list"_s, u"source-outputs"_s, u"short"_s}, &outputs) &&
                           !outputs.trimmed().isEmpty();
                },
                5000))
            return std::nullopt;
        QByteArray raw;
        QObject::connect(&rec, &QProcess::readyReadStandardOutput,
                         [&] { raw += rec.readAllStandardOutput(); });
        if (!m_app->speech().Speak(Phrase) ||
            !QTest::qWaitFor([this] { return m_app->speech().Status() == 0; }, 15000))
            return std::nullopt;
        // What the monitor still holds of the end.
        QTest::qWait(300);
        rec.kill();
        rec.waitForFinished();
        raw += rec.readAllStandardOutput();
        LoudnessMeter meter(2, 44100);
        meter.add(reinterpret_cast<const std::int16_t*>(raw.constData()),
                  static_cast<std::size_t>(raw.size()) / 4);
        if (!meter.loudness() || !meter.peak())
            return std::nullopt;
        return Heard{*meter.loudness(), *meter.peak()};
    }

    QTemporaryDir m_dir;
    PrivatePulse m_pulse{{u"module-stream-restore"_s}};
    QString m_event;
    std::unique_ptr<VandrelApp> m_app;
};

QTEST_MAIN(TestVoiceStream)
#include "tst_voicestream.moc"
