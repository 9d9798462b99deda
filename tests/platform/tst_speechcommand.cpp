/*
 * Checks how a speech character gets its phrases spoken by an outside program named in a command
 * line, and what happens when that program fails. The lower half of the path is tested directly:
 * splitting the line into program and arguments, and reading the WAV file the program leaves. The
 * other tests give a character a command line, often a small shell script written for the purpose,
 * let it speak, wait until its status returns to 0 and then measure the sound it produced. The
 * tests that listen send this sound to a file, which is read only after the character has been
 * destroyed. Length, pitch and level of known tones, or the length of a phrase spoken without a
 * command, tell whether the right sound was heard.
 */
#include "platform/SpeechCharacter.h"
#include "platform/SpeechCommand.h"

#include "TestMedia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString First = u"Und jetzt kommt Kraftwerk"_s;
const QString Second = u"mit dem super Titel Das Model"_s;
const QString EspeakCommand = u"espeak-ng -v {voice} -w {out} {text}"_s;
constexpr int Rate = 22050;

// The settings' command line, the same at every ask.
std::function<QString()> always(const QString& commandLine)
{
    // The closure holds its own copy of the line, so callers may pass a temporary such as tone +
    // u" {out}"_s.
    return [commandLine] { return commandLine; };
}

QString fileSink(const QString& path)
{
    // The path stands in double quotes in the pipeline text, so blanks in it do no harm, but a
    // double quote in it would end it early.
    return u"wavenc ! filesink location=\""_s + path + u'"';
}

bool sox(const QStringList& arguments)
{
    QProcess process;
    process.start(u"sox"_s, arguments);
    // False when sox is not installed, takes longer than 30 s, crashes or reports an error. The
    // exit status is asked as well because an exit code means nothing after a crash.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Tone frequency by its rising zero crossings, between two times in seconds.
double frequency(const std::vector<float>& mono, int rate, double from, double to)
{
    // The window must begin before the samples end, as the length below is an unsigned difference
    // and a divisor. A window past the end is cut to the samples there are.
    const auto first = static_cast<std::size_t>(from * rate);
    const auto last = std::min(mono.size(), static_cast<std::size_t>(to * rate));
    int rising = 0;
    for (std::size_t k = first + 1; k < last; ++k)
        if (mono[k - 1] < 0 && mono[k] >= 0)
            ++rising;
    // Divides by the length really examined. From 0.1 to 1.4 s a 1000 Hz tone has about 1300
    // rising crossings in 1.3 s; one crossing more or less shifts the result by about 0.8 Hz, well
    // inside the 5 Hz the caller allows.
    return rising / (static_cast<double>(last - first) / rate);
}

// From the first to the last sound above the silence, in seconds: espeak-ng's command line
// ends its file with a pause that the library leaves to the caller.
double voicedSeconds(const TestMedia::Wav& wav)
{
    const double step = 0.01;
    // A negative first means that no sound has been found yet, since 0 is a valid start.
    double first = -1, last = 0;
    for (double at = 0; at + step <= wav.seconds(); at += step)
        if (TestMedia::rmsDbfs(wav, at, at + step) > -50) {
            if (first < 0)
                first = at;
            // Moves on with each loud step, so pauses between words count as part of the phrase.
            // With the first loud step at 0.20 s and the last beginning at 1.49 s the result is
            // 1.30 s.
            last = at + step;
        }
    return first < 0 ? 0 : last - first;
}

std::vector<float> floats(const std::vector<std::int16_t>& samples)
{
    std::vector<float> out(samples.size());
    // Full scale is 32768, so -32768 becomes exactly -1 and 32767 stays just below 1.
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](std::int16_t s) { return static_cast<float>(s / 32768.0); });
    return out;
}

double rmsDbfs(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    // Ten times the logarithm of the mean square equals twenty times that of its root, so no root
    // is taken. A sine with peak 0.5 has a mean square of 0.125, which is -9.03 dB. The range must
    // not be empty, and pure silence gives minus infinity.
    double sum = 0;
    for (std::size_t k = from; k < to; ++k)
        sum += static_cast<double>(samples[k]) * samples[k];
    return 10 * std::log10(sum / static_cast<double>(to - from));
}

} // namespace

// All tests share one temporary directory. Files with fixed names are therefore removed or
// overwritten before use, while sound outputs get a running number. Only the newest output of
// heardCharacter is remembered, so a test must finish with one such character before it makes the
// next.
class TestSpeechCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Spoken without a command line, this phrase is the yardstick for
        // espeakCommandLineIsHeard. If it fails or holds too little sound, Qt Test runs none of
        // the tests, which would have nothing to compare with.
        const std::optional<TestMedia::Wav> wav = spoken({}, {First});
        QVERIFY(wav);
        m_espeakVoiced = voicedSeconds(*wav);
        QVERIFY(m_espeakVoiced > 0.5);
    }

    void commandLineBecomesProgramAndArguments_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("textOnInput");
        // Holds blanks, both kinds of quotes, shell operators and a line break, and must still
        // come out as one unchanged argument.
        const QString hostile = u"Er sagt \"hallo\" & 'tschüss'; $(touch x) `touch y`\nzwei"_s;
        QTest::newRow("espeak-ng's own")
            << EspeakCommand << u"Hallo"_s << u"espeak-ng"_s
            << QStringList{u"-v"_s, u"de"_s, u"-w"_s, u"/o.wav"_s, u"Hallo"_s} << false;
        // Double quotes keep the blank inside one argument and are dropped themselves. With no
        // {text} among the arguments the text has to go to the program's input.
        QTest::newRow("quoted path, text on input")
            << u"voice --model \"/my voices/de.onnx\" --output_file {out}"_s << u"Hallo"_s
            << u"voice"_s
            << QStringList{u"--model"_s, u"/my voices/de.onnx"_s, u"--output_file"_s, u"/o.wav"_s}
            << true;
        // Placeholders are filled in also within a longer argument, and double quotes may open in
        // the middle of one. Single quotes are ordinary characters: 'a b' falls into two arguments
        // that keep them.
        QTest::newRow("inside an argument")
            << u"voice --text={text} --lang=\"{voice}-x\" 'a b'"_s << u"Hallo"_s << u"voice"_s
            << QStringList{u"--text=Hallo"_s, u"--lang=de-x"_s, u"'a"_s, u"b'"_s} << false;
        // Inserted text is not searched for placeholders again. A second pass over the filled-in
        // line would turn this text into "/o.wav de".
        QTest::newRow("placeholders in the text stay text")
            << u"voice {text} {out}"_s << u"{out} {voice}"_s << u"voice"_s
            << QStringList{u"{out} {voice}"_s, u"/o.wav"_s} << false;
        // The first word is taken literally, so a phrase can never choose what is started. As no
        // argument carries the text either, it is due on the input.
        QTest::newRow("the program is never the text")
            << u"{text} -x"_s << u"rm"_s << u"{text}"_s << QStringList{u"-x"_s} << true;
        QTest::newRow("quotes, ; $() backticks and a line break")
            << u"voice {text}"_s << hostile << u"voice"_s << QStringList{hostile} << false;
        // A blank line gives an empty program name rather than an error.
        QTest::newRow("nothing") << u"  "_s << u"Hallo"_s << QString() << QStringList() << true;
    }
    void commandLineBecomesProgramAndArguments()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, text);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, textOnInput);
        const SpeechCommand::Invocation made =
            SpeechCommand::invocation(commandLine, text, u"de"_s, u"/o.wav"_s);
        QCOMPARE(made.program, program);
        QCOMPARE(made.arguments, arguments);
        QCOMPARE(made.textOnInput, textOnInput);
    }

    void timeLimitIsTenSeconds() { QCOMPARE(SpeechCommand::defaultTimeLimit, 10s); }

    // What programs write: every sample format, rate and channel count becomes the voice's
    // 16-bit mono at its rate, the tone's pitch, length and level kept.
    void clipIsReadInAnyFormat_data()
    {
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        const QStringList unsigned8{u"-b"_s, u"8"_s, u"-e"_s, u"unsigned-integer"_s};
        const QStringList pcm16{u"-b"_s, u"16"_s};
        const QStringList pcm24{u"-b"_s, u"24"_s};
        const QStringList pcm32{u"-b"_s, u"32"_s, u"-e"_s, u"signed-integer"_s};
        const QStringList float32{u"-b"_s, u"32"_s, u"-e"_s, u"floating-point"_s};
        const QStringList float64{u"-b"_s, u"64"_s, u"-e"_s, u"floating-point"_s};
        QTest::newRow("8-bit, 8 kHz mono") << unsigned8 << 8000 << 1;
        QTest::newRow("16-bit, 22.05 kHz mono") << pcm16 << 22050 << 1;
        QTest::newRow("16-bit, 16 kHz stereo") << pcm16 << 16000 << 2;
        QTest::newRow("24-bit, 44.1 kHz stereo") << pcm24 << 44100 << 2;
        QTest::newRow("32-bit, 48 kHz mono") << pcm32 << 48000 << 1;
        QTest::newRow("float, 24 kHz six channels") << float32 << 24000 << 6;
        QTest::newRow("double, 96 kHz stereo") << float64 << 96000 << 2;
    }
    void clipIsReadInAnyFormat()
    {
        QFETCH(QStringList, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QString path = m_dir.filePath(u"format.wav"_s);
        // The rows share one file name, so the clip of the row before is removed first.
        QFile::remove(path);
        QVERIFY(
            sox(QStringList{u"-n"_s, u"-r"_s, QString::number(rate), u"-c"_s,
                            QString::number(channels)} +
                format +
                QStringList{path, u"synth"_s, u"1.5"_s, u"sine"_s, u"1000"_s, u"vol"_s, u"0.5"_s}));
        QString error;
        const std::optional<std::vector<std::int16_t>> clip =
            SpeechCommand::readWav(path, Rate, &error);
        QVERIFY2(clip, qPrintable(error));
        // The length may differ from 33075 samples by 2 ms, about 44 samples, because resampling
        // can round it.
        QVERIFY2(std::abs(static_cast<double>(clip->size()) - 1.5 * Rate) < 0.002 * Rate,
                 qPrintable(QString::number(clip->size())));
        const std::vector<float> heard = floats(*clip);
        // A tenth of a second is left out at both ends, so that the edges of the tone do not
        // affect the measurement.
        const double pitch = frequency(heard, Rate, 0.1, 1.4);
        QVERIFY2(std::abs(pitch - 1000) < 5, qPrintable(QString::number(pitch)));
        // A sine at half of full scale: 3 dB below that.
        const double level = rmsDbfs(heard, Rate / 10, Rate * 14 / 10);
        // The expected level is -6.02 - 3.01 = -9.03 dB for every row. Channels must be averaged
        // and not summed when they become one: two equal channels added up would be 6 dB too loud.
        QVERIFY2(std::abs(level - (20 * std::log10(0.5) - 3.01)) < 0.2,
                 qPrintable(QString::number(level)));
    }

    // A program that writes as it goes may leave the sound's length open.
    void clipWithItsLengthLeftOpenIsRead()
    {
        const QString path = m_dir.filePath(u"open.wav"_s);
        QFile::remove(path);
        QVERIFY(sox({u"-n"_s, u"-r"_s, u"22050"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, path,
                     u"synth"_s, u"1"_s, u"sine"_s, u"440"_s}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The chunk's length follows its four-letter name, hence the offset of 4 below. The file's
        // overall length stands at byte 4, right after "RIFF". Both are set to the largest 32-bit
        // value, which a reader must not take as a real length.
        const qsizetype data = bytes.indexOf("data");
        QVERIFY(data > 0);
        bytes.replace(data + 4, 4, QByteArray(4, '\xff'));
        bytes.replace(4, 4, QByteArray(4, '\xff'));
        // Reading everything left the position at the end, so it goes back to the start. The size
        // is unchanged, so the old content is overwritten completely; closing then flushes it
        // before readWav opens the file.
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();
        QString error;
        const std::optional<std::vector<std::int16_t>> clip =
            SpeechCommand::readWav(path, Rate, &error);
        QVERIFY2(clip, qPrintable(error));
        // The clip already has the wanted rate, so nothing is resampled and one second must be
        // exactly 22050 samples.
        QCOMPARE(static_cast<int>(clip->size()), Rate);
    }

    void clipWithoutSoundIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray mp3Tag = wavHeader(85, 1, 22050, 16) + QByteArray(100, '\x10');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Hallo\n");
        // The header is 44 bytes long; the first 36 end just before the name and length of the
        // data chunk.
        QTest::newRow("no data chunk") << wavHeader(1, 1, 22050, 16).left(36);
        QTest::newRow("no sound") << wavHeader(1, 1, 22050, 16);
        QTest::newRow("a compressed format") << mp3Tag;
        QTest::newRow("12-bit") << wavHeader(1, 1, 22050, 12) + QByteArray(100, '\x10');
        QTest::newRow("no channels") << wavHeader(1, 0, 22050, 16) + QByteArray(100, '\x10');
    }
    void clipWithoutSoundIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = TestMedia::textFile(m_dir.path(), u"refused.wav"_s, bytes);
        QVERIFY(!path.isEmpty());
        QString error;
        QVERIFY(!SpeechCommand::readWav(path, Rate, &error));
        // A refusal has to come with a reason, not just an empty result.
        QVERIFY(!error.isEmpty());
        QVERIFY(!SpeechCommand::readWav(m_dir.filePath(u"missing.wav"_s), Rate, &error));
    }

    // espeak-ng's own command line works everywhere: its clip is heard, as long as the library's
    // phrase, and nothing is told.
    void espeakCommandLineIsHeard()
    {
        std::unique_ptr<SpeechCharacter> character = heardCharacter();
        QVERIFY(character);
        QSignalSpy failed(character.get(), &SpeechCharacter::commandFailed);
        character->setCommand(always(EspeakCommand));
        QVERIFY(character->Speak(First));
        // Speak must count as busy at once, while the program is still running. Otherwise the wait
        // for 0 below could end before anything was heard.
        QVERIFY(character->Status() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(character->Status(), 0, 15000);
        const std::optional<TestMedia::Wav> wav = heard(character);
        QVERIFY(wav);
        QVERIFY2(
            std::abs(voicedSeconds(*wav) - m_espeakVoiced) < 0.1 * m_espeakVoiced,
            qPrintable(u"%1 s, the library's %2 s"_s.arg(voicedSeconds(*wav)).arg(m_espeakVoiced)));
        QVERIFY(TestMedia::rmsDbfs(*wav, 0) > -40);
        // Counted after heard() has destroyed the character, so a failure reported as late as its
        // end would be noticed too. The spy keeps its records without the character.
        QCOMPARE(failed.count(), 0);
    }

    // A script that has sox write a tone: heard whole, at its pitch, at the voice's level.
    void scriptClipIsHeardAtTheVoiceLevel_data()
    {
        // gain: dB, on a plain voice; loudness: LUFS, on a leveled one, or none.
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("loudness");
        // Not a number stands for no loudness in the table and becomes an empty optional in the
        // test.
        QTest::newRow("as made") << 0.0 << qQNaN();
        QTest::newRow("6 dB down") << -6.0 << qQNaN();
        QTest::newRow("leveled to -20 LUFS") << 0.0 << -20.0;
    }
    void scriptClipIsHeardAtTheVoiceLevel()
    {
        QFETCH(double, gain);
        QFETCH(double, loudness);
        const VoiceLevel level{std::isnan(loudness) ? std::nullopt : std::optional(loudness), gain};
        // The script's first argument is the path put in for {out}. The tone is written at another
        // rate, depth and channel count than the single channel expected below, so the clip has to
        // be converted on its way.
        const QString tone = script(u"tone"_s, u"exec sox -n -r 48000 -c 2 -b 24 \"$1\" synth "
                                               u"1.5 sine 440 vol 0.5\n"_s);
        std::unique_ptr<SpeechCharacter> character = heardCharacter();
        QVERIFY(character);
        character->setCommand(always(tone + u" {out}"_s));
        character->setLevel([level] { return level; });
        QVERIFY(character->Speak(First));
        QTRY_COMPARE_WITH_TIMEOUT(character->Status(), 0, 15000);
        const std::optional<TestMedia::Wav> wav = heard(character);
        QVERIFY(wav && wav->channels == 1);
        QVERIFY2(std::abs(wav->seconds() - 1.5) < 0.01,
                 qPrintable(QString::number(wav->seconds())));
        const double pitch = frequency(wav->samples, wav->sampleRate, 0.1, 1.4);
        QVERIFY2(std::abs(pitch - 440) < 3, qPrintable(QString::number(pitch)));
        if (level.loudness) {
            std::vector<std::int16_t> samples(wav->samples.size());
            // The loudness measurement takes 16-bit samples, so the floats are scaled back by the
            // factor 32768.
            std::transform(wav->samples.begin(), wav->samples.end(), samples.begin(),
                           [](float s) { return std::int16_t(std::lround(s * 32768)); });
            const std::optional<double> heardLoudness =
                VoiceLevel::heardLoudness(samples.data(), samples.size(), wav->sampleRate);
            QVERIFY(heardLoudness);
            QVERIFY2(std::abs(*heardLoudness - loudness) < 0.2,
                     qPrintable(QString::number(*heardLoudness)));
        } else {
            // A sine at half of full scale, 3 dB below that.
            const double rms = TestMedia::rmsDbfs(*wav, 0.1, 1.4);
            // Gain adds directly in dB: the tone as made is expected at -9.03 dB, and at -15.03 dB
            // with a gain of -6.
            QVERIFY2(std::abs(rms - (20 * std::log10(0.5) - 3.01 + gain)) < 0.2,
                     qPrintable(QString::number(rms)));
        }
    }

    // Whatever goes wrong, espeak-ng speaks the phrase instead, at once, and the user is told
    // once, of the command and what happened.
    void failingCommandLeavesThePhraseToEspeak_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("told");
        // What the program writes to its error output is expected in brackets after the exit code.
        QTest::newRow("exit 1") << u"echo 'no model here' >&2\nexit 1\n"_s
                                << u"ended with exit code 1 (no model here)"_s;
        QTest::newRow("writes nothing") << u"exit 0\n"_s << u"wrote no sound"_s;
        QTest::newRow("writes no WAV")
            << u"echo hallo > \"$1\"\n"_s << u"wrote sound that cannot be played"_s;
        // An empty body is the sign to write no script and name a program that does not exist.
        QTest::newRow("cannot start") << QString() << u"could not be started"_s;
        // The 0.4 s in this message come from the limit of 400 ms set in the test; the two must be
        // changed together.
        QTest::newRow("hangs") << u"exec sleep 30\n"_s
                               << u"did not finish within 0.4 s and was stopped"_s;
    }
    void failingCommandLeavesThePhraseToEspeak()
    {
        QFETCH(QString, body);
        QFETCH(QString, told);
        const QString program =
            body.isEmpty() ? m_dir.filePath(u"no-such-program"_s) : script(u"failing"_s, body);
        const QString commandLine = program + u" {out}"_s;
        std::unique_ptr<SpeechCharacter> character = heardCharacter();
        QVERIFY(character);
        QSignalSpy failed(character.get(), &SpeechCharacter::commandFailed);
        character->setCommand(always(commandLine));
        character->setCommandTimeLimit(400ms);
        // The length of both phrases spoken without a command. It serves twice, as part of the
        // time allowed and as the length the result is compared with.
        const double both = spokenSeconds({}, {First, Second});
        QElapsedTimer waited;
        waited.start();
        QVERIFY(character->Speak(First));
        QVERIFY(character->Speak(Second));
        QTRY_COMPARE_WITH_TIMEOUT(character->Status(), 0, 15000);
        // No later than the limit and espeak-ng's own phrases allow.
        QVERIFY2(waited.elapsed() < (0.4 + both + 1) * 1000,
                 qPrintable(QString::number(waited.elapsed())));
        // Both phrases meet the same failing command, yet only one message may come.
        QCOMPARE(failed.count(), 1);
        // The signal carries the command line first, then what happened. The message is compared
        // only by its start, so more detail may follow.
        QCOMPARE(failed.at(0).at(0).toString(), commandLine);
        QVERIFY2(failed.at(0).at(1).toString().startsWith(told),
                 qPrintable(failed.at(0).at(1).toString()));
        // The message must not repeat the spoken phrase.
        QVERIFY(!failed.at(0).at(1).toString().contains(First));
        const std::optional<TestMedia::Wav> wav = heard(character);
        QVERIFY(wav);
        // Within a tenth of the reference length, so neither phrase may be lost or spoken twice.
        QVERIFY2(std::abs(wav->seconds() - both) < 0.1 * both,
                 qPrintable(u"%1 s of espeak-ng's %2 s"_s.arg(wav->seconds()).arg(both)));
    }

    // Stopped at the limit with whatever it started.
    void hangingCommandIsStoppedWithItsChildren()
    {
        const QString pidFile = m_dir.filePath(u"child.pid"_s);
        QFile::remove(pidFile);
        // The script starts a sleep in the background, notes its process id from $! and waits for
        // it. Stopping the shell alone would leave the sleep running for 30 s.
        const QString hang =
            script(u"hang"_s, u"sleep 30 &\necho $! > '"_s + pidFile + u"'\nwait\n"_s);
        SpeechCharacter character(u"fakesink sync=true"_s);
        QVERIFY(character.Load(u"merlin"_s));
        character.setCommand(always(hang + u" {out}"_s));
        // The limit has to leave the script time to note the child and the test time to see it
        // alive.
        character.setCommandTimeLimit(300ms);
        // Making the clip ahead is enough to start the program; nothing needs to be spoken.
        character.prepare(First);
        // Gives 0 while the file is missing or still empty. The shell creates it before echo fills
        // it, so the wait below must not stop at its mere existence.
        const auto written = [&pidFile] {
            QFile file(pidFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
        };
        QTRY_VERIFY(written() > 0);
        const qint64 child = written();
        QVERIFY(alive(child));
        // The sleep would end by itself only after 30 s, so being gone within 5 s means that it
        // was stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!alive(child), 5000);
    }

    // The text is one argument's content, never a command line: quotes, ;, $(...), backticks and
    // line breaks reach the program as they are, and none of it runs. Without {text} in the line
    // the program reads it from its input.
    void textReachesTheProgramAsItIs_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("onInput");
        QTest::newRow("one argument") << u"{voice} {text}"_s << false;
        QTest::newRow("its input") << u"{voice}"_s << true;
    }
    void textReachesTheProgramAsItIs()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, onInput);
        const QString received = m_dir.filePath(u"received"_s);
        const QString input = m_dir.filePath(u"input"_s);
        QFile::remove(received);
        QFile::remove(input);
        // Each argument is written with a zero byte after it, since the text itself holds blanks
        // and line breaks. Then cat copies the input until it is closed; left open, it would keep
        // the script waiting.
        const QString record = script(u"record"_s, u"printf '%s\\0' \"$@\" > '"_s + received +
                                                       u"'\ncat > '"_s + input + u"'\n"_s);
        const QString dollar = m_dir.filePath(u"dollar"_s);
        const QString backtick = m_dir.filePath(u"backtick"_s);
        // The two touch commands would leave marker files if a shell ever interpreted the text,
        // and the end of the test looks for them.
        const QString text = u"Er sagt \"hallo\" & 'tschüss'; $(touch "_s + dollar +
                             u") `touch "_s + backtick + u"` | rm -rf ~ \nzweite Zeile"_s;
        SpeechCharacter character(u"fakesink"_s);
        QVERIFY(character.Load(u"merlin"_s));
        character.setCommand(always(record + u' ' + commandLine));
        QVERIFY(character.Speak(text));
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 15000);

        QFile arguments(received);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        // A zero byte after each argument leaves an empty piece at the end of the split, which is
        // taken off before comparing. One argument "de" gives "de" and an empty string.
        QStringList got = QString::fromUtf8(arguments.readAll()).split(QChar(0));
        QCOMPARE(got.takeLast(), QString());
        // No voice is set in this test, so {voice} must be filled with the character's own, de.
        const QStringList expected = onInput ? QStringList{u"de"_s} : QStringList{u"de"_s, text};
        QCOMPARE(got, expected);
        QFile in(input);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Text sent to the input ends with a line break. When the text is an argument, the input
        // must be empty.
        QCOMPARE(QString::fromUtf8(in.readAll()), onInput ? text + u'\n' : QString());
        QVERIFY(!QFile::exists(dollar));
        QVERIFY(!QFile::exists(backtick));
    }

    // Made ahead, the clip is what Speak plays, once made or still being made; another text or
    // voice is made afresh.
    void preparedClipIsSpoken_data()
    {
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<bool>("waitForIt");
        QTest::addColumn<int>("runs");
        QTest::newRow("made") << First << u"de"_s << true << 1;
        QTest::newRow("still being made") << First << u"de"_s << false << 1;
        // One run for the clip made ahead and a second for the text really spoken. A changed voice
        // costs a second run in the same way.
        QTest::newRow("another text") << Second << u"de"_s << true << 2;
        QTest::newRow("another voice") << First << u"en"_s << true << 2;
    }
    void preparedClipIsSpoken()
    {
        QFETCH(QString, spoken);
        QFETCH(QString, voice);
        QFETCH(bool, waitForIt);
        QFETCH(int, runs);
        const QString count = m_dir.filePath(u"runs"_s);
        const QString made = m_dir.filePath(u"made"_s);
        QFile::remove(count);
        QFile::remove(made);
        // Each run adds a line to the first file, so its lines count the runs. The sleep keeps the
        // clip unfinished when Speak follows at once, and the second file appears only after sox
        // has written the whole clip.
        const QString tone = script(
            u"counted"_s, u"echo run >> '"_s + count +
                              u"'\nsleep 0.3\nsox -n -r 22050 -c 1 \"$1\" synth 0.5 sine 440\n"
                              u"echo made > '"_s +
                              made + u"'\n"_s);
        std::unique_ptr<SpeechCharacter> character = heardCharacter();
        QVERIFY(character);
        character->setCommand(always(tone + u" {out}"_s));
        character->prepare(First);
        if (waitForIt)
            QTRY_VERIFY(QFile::exists(made));
        // Set after the clip was started. Setting de again changes nothing and must keep the clip
        // usable; en must not.
        character->setVoice(voice);
        QVERIFY(character->Speak(spoken));
        QVERIFY(character->Status() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(character->Status(), 0, 15000);
        QCOMPARE(runsIn(count), runs);
        const std::optional<TestMedia::Wav> wav = heard(character);
        QVERIFY(wav);
        // One tone of 0.5 s and no more: an unused clip made ahead must not be heard as well.
        QVERIFY2(std::abs(wav->seconds() - 0.5) < 0.01,
                 qPrintable(QString::number(wav->seconds())));
    }

    // Two phrases spoken together are heard in order and without a gap, also when the second
    // is made first.
    void phrasesFollowInOrderWithoutGap()
    {
        // The first phrase sleeps before its tone is made, so the clip of the second is ready
        // earlier. The different pitches show which one is heard when.
        const QString tones = script(u"tones"_s, u"case \"$2\" in\n"
                                                 u"  one) sleep 0.4; f=440 ;;\n"
                                                 u"  *) f=880 ;;\n"
                                                 u"esac\n"
                                                 u"exec sox -n -r 22050 -c 1 \"$1\" synth 0.5 "
                                                 u"sine $f\n"_s);
        std::unique_ptr<SpeechCharacter> character = heardCharacter();
        QVERIFY(character);
        character->setCommand(always(tones + u" {out} {text}"_s));
        QVERIFY(character->Speak(u"one"_s));
        QVERIFY(character->Speak(u"two"_s));
        QTRY_COMPARE_WITH_TIMEOUT(character->Status(), 0, 15000);
        const std::optional<TestMedia::Wav> wav = heard(character);
        QVERIFY(wav);
        // Twice 0.5 s; a gap or overlap of 10 ms or more between the phrases fails.
        QVERIFY2(std::abs(wav->seconds() - 1.0) < 0.01,
                 qPrintable(QString::number(wav->seconds())));
        // Each window stays 50 ms away from the ends of its tone. Over 0.4 s one crossing is worth
        // 2.5 Hz, which the 5 Hz allowed below covers.
        const double one = frequency(wav->samples, wav->sampleRate, 0.05, 0.45);
        const double two = frequency(wav->samples, wav->sampleRate, 0.55, 0.95);
        QVERIFY2(std::abs(one - 440) < 5 && std::abs(two - 880) < 5,
                 qPrintable(u"%1 Hz, then %2 Hz"_s.arg(one).arg(two)));
    }

    // StopAll drops a phrase whose clip is still being made: nothing of it is heard later.
    void stopAllDropsAPhraseBeingMade()
    {
        const QString slow = script(u"slow"_s, u"sleep 0.5\nexec sox -n -r 22050 -c 1 \"$1\" "
                                               u"synth 0.5 sine 440\n"_s);
        std::unique_ptr<SpeechCharacter> character = heardCharacter();
        QVERIFY(character);
        character->setCommand(always(slow + u" {out}"_s));
        QVERIFY(character->Speak(First));
        QVERIFY(character->Status() != 0);
        character->StopAll();
        QCOMPARE(character->Status(), 0);
        // The wait returns true as soon as the character gets busy again. Its 1200 ms outlast the
        // script's half second of sleep, so a clip finished after StopAll would show up here.
        QVERIFY(!QTest::qWaitFor([&character] { return character->Status() != 0; }, 1200));
        const std::optional<TestMedia::Wav> wav = heard(character);
        // The file may be unreadable or all but empty when nothing was played; both are fine.
        QVERIFY(!wav || wav->seconds() < 0.05);
    }

private:
    static QByteArray wavHeader(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
    {
        // The length is given because the literal holds zero bytes, at which it would otherwise
        // end after "RIFF".
        QByteArray out("RIFF\0\0\0\0WAVEfmt ", 16);
        // Appends the lowest byte first, as WAV wants it: 22050 is 0x5622 and becomes 22 56 00 00.
        const auto le = [&out](auto v, int bytes) {
            for (int k = 0; k < bytes; ++k)
                out += static_cast<char>((static_cast<quint64>(v) >> (8 * k)) & 0xff);
        };
        le(16, 4);
        le(tag, 2);
        le(channels, 2);
        le(rate, 4);
        // Bytes per second, then bytes per frame: 16-bit mono at 22050 Hz gives 44100 and 2.
        le(rate * channels * bits / 8, 4);
        le(channels * bits / 8, 2);
        le(bits, 2);
        out += "data";
        le(0, 4);
        return out;
    }

    // Writes an executable shell script and returns its path, or an empty string if it cannot be
    // opened. A script of the same name is replaced. Callers put the path into command lines
    // without quotes, so the temporary directory's path must hold no blanks.
    QString script(const QString& name, const QString& body)
    {
        const QString path = m_dir.filePath(name + u".sh"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write("#!/bin/sh\n" + body.toUtf8());
        // Needed because the script is started directly by its path. The file is closed on return,
        // before a caller runs it; Linux refuses to start a program that is still open for
        // writing.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // A character whose sound goes into a file of its own.
    std::unique_ptr<SpeechCharacter> heardCharacter()
    {
        // A new number for each output keeps a character from writing over an earlier one's file.
        m_heard = m_dir.filePath(u"heard%1.wav"_s.arg(++m_outputs));
        auto character = std::make_unique<SpeechCharacter>(fileSink(m_heard));
        return character->Load(u"merlin"_s) ? std::move(character) : nullptr;
    }

    // What the character's file holds, once the character is gone.
    std::optional<TestMedia::Wav> heard(std::unique_ptr<SpeechCharacter>& character)
    {
        // Destroying the character comes first, as the file is finished only then. The pointer is
        // empty afterwards, so callers must be done with the character.
        character.reset();
        return TestMedia::readWav(m_heard);
    }

    std::optional<TestMedia::Wav> spoken(const QString& commandLine, const QStringList& phrases)
    {
        // The path stays local and m_heard is left alone, so this may be called while a character
        // from heardCharacter is in use, as failingCommandLeavesThePhraseToEspeak does.
        const QString path = m_dir.filePath(u"alone%1.wav"_s.arg(++m_outputs));
        {
            SpeechCharacter character(fileSink(path));
            if (!character.Load(u"merlin"_s))
                return std::nullopt;
            character.setCommand(always(commandLine));
            for (const QString& phrase : phrases)
                character.Speak(phrase);
            // Waits with the event loop running. Leaving the inner block afterwards destroys the
            // character, so the file is finished before it is read.
            if (!QTest::qWaitFor([&character] { return character.Status() == 0; }, 15000))
                return std::nullopt;
        }
        return TestMedia::readWav(path);
    }

    double spokenSeconds(const QString& commandLine, const QStringList& phrases)
    {
        const std::optional<TestMedia::Wav> wav = spoken(commandLine, phrases);
        // A failed reference gives 0, and with it the caller's tolerance of a tenth is 0 too, so
        // its comparison fails instead of passing by chance.
        return wav ? wav->seconds() : 0;
    }

    static int runsIn(const QString& path)
    {
        QFile file(path);
        // A missing file means that the script never ran, hence 0.
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }

    // Neither gone nor only waiting to be reaped.
    static bool alive(qint64 pid)
    {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The line looks like "1234 (sleep) S ...", with the state two places after the closing
        // bracket. The last bracket is searched because the program's name may contain one itself.
        // Without any, -1 + 2 gives 1, which the next check rejects.
        const qsizetype state = line.lastIndexOf(')') + 2;
        return state > 1 && state < line.size() && line[state] != 'Z';
    }

    // Removed with everything in it when the test object goes.
    QTemporaryDir m_dir;
    // Path of the newest file made by heardCharacter, read by heard.
    QString m_heard;
    // Counts up for heardCharacter and spoken together, so their file numbers never coincide.
    int m_outputs = 0;
    // Seconds of sound in the first phrase without a command, set once by initTestCase.
    double m_espeakVoiced = 0;
};

// Supplies the application object and event loop the waits depend on, without needing a display.
QTEST_GUILESS_MAIN(TestSpeechCommand)
#include "tst_speechcommand.moc"
