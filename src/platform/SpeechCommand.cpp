// A speech program of the user's, run for one phrase: it writes the phrase as a WAV file, and
// the character plays that through its own voice stream.
//
// The program is started directly, never through a shell, and the text is only ever the
// content of one argument (or, when no argument asks for it, the program's input), so nothing
// in a name can become a command. The program runs in a process group of its own, so that a
// wrapper script's children end with it when the time limit stops it. It runs asynchronously on
// the Qt thread: only its end is waited for, by a signal.
#include "platform/SpeechCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a clip may weigh: minutes of sound, far more than any phrase.
constexpr qint64 LargestClip = 64LL * 1024 * 1024;
// What is kept of the program's error output, for the last line that says what went wrong.
constexpr qsizetype ErrorOutputKept = 4096;
constexpr qsizetype ErrorLineShown = 200;
// After the kill, the process is gone at once; this only bounds a wait that should not come.
constexpr std::chrono::milliseconds StopWait{1000};

// Goes through the argument once, from left to right, and never looks again at what it has put in,
// so a phrase that itself holds "{voice}" is passed on as written. With the voice "en",
// "-v{voice}" becomes "-ven". A brace that opens no known field is copied like any other
// character.
QString filled(const QString& argument, const std::array<std::pair<QString, QString>, 3>& fields,
               bool* tookText)
{
    QString out;
    out.reserve(argument.size());
    for (qsizetype at = 0; at < argument.size();) {
        const QStringView rest = QStringView(argument).sliced(at);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [rest](const auto& f) { return rest.startsWith(f.first); });
        if (field == fields.end()) {
            out += argument[at++];
            continue;
        }
        // The text must stay the first entry of fields: its position is what tells the caller that
        // an argument took the phrase.
        if (field == fields.begin())
            *tookText = true;
        out += field->second;
        at += field->first.size();
    }
    return out;
}

// Searches from the end and skips lines that are blank once simplified, so trailing newlines do
// not hide the message. Empty when there is no such line.
QString lastLine(const QByteArray& output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const QString text = QString::fromUtf8(*line).simplified();
        if (!text.isEmpty())
            return text.size() > ErrorLineShown ? text.left(ErrorLineShown) + u"…"_s : text;
    }
    return {};
}

// Whole seconds show no decimals: 1500 ms gives "1.5" and 20000 ms gives "20".
QString seconds(std::chrono::milliseconds time)
{
    return QString::number(static_cast<double>(time.count()) / 1000.0);
}

// --- reading the clip

std::optional<std::vector<std::int16_t>> refused(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// Reads from any byte position: chunks and 24-bit frames give no alignment that a plain pointer
// cast could rely on.
template <typename T> T little(const char* at)
{
    return qFromLittleEndian<T>(at);
}

struct Format
{
    int tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

constexpr int PcmTag = 1;
constexpr int FloatTag = 3;
constexpr int ExtensibleTag = 0xFFFE;

// Must accept only what sampleAt can decode, since the default branch there takes any other
// integer width as 32 bits.
bool readable(const Format& f)
{
    if (f.tag == PcmTag)
        return f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if (f.tag == FloatTag)
        return f.bits == 32 || f.bits == 64;
    return false;
}

// One sample at full scale 1.
double sampleAt(const char* at, const Format& f)
{
    if (f.tag == FloatTag) {
        const double value =
            f.bits == 32 ? static_cast<double>(little<float>(at)) : little<double>(at);
        // A NaN or an infinity would spread through the channel sum and the resampler into the
        // samples around it; it counts as silence instead.
        return std::isfinite(value) ? value : 0.0;
    }
    switch (f.bits) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128, unlike the wider ones: 0 gives -1
        // and 255 gives about 0.99.
        return (static_cast<unsigned char>(*at) - 128) / 128.0;
    case 16:
        return little<qint16>(at) / 32768.0;
    case 24: {
        // The three bytes are moved to the top of 32 bits and shifted back as a signed number,
        // which copies the sign bit down. FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
        const auto low = static_cast<std::uint32_t>(static_cast<unsigned char>(at[0])) |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(at[1])) << 8 |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(at[2])) << 16;
        const std::int32_t value = static_cast<std::int32_t>(low << 8) >> 8;
        return value / 8388608.0;
    }
    default:
        return little<qint32>(at) / 2147483648.0;
    }
}

// A low-pass windowed sinc, tabulated finely: the resampler reads it between its points.
class Kernel
{
public:
    // cutoff: of the input's sample rate, below a half.
    explicit Kernel(double cutoff) : m_cutoff(cutoff), m_reach(ZeroCrossings / (2 * cutoff))
    {
        // The points beyond the reach hold 0, so that at() has a right-hand neighbour to
        // interpolate with up to the very edge.
        const auto points = static_cast<std::size_t>(std::ceil(m_reach * Steps)) + 2;
        m_table.resize(points);
        for (std::size_t k = 0; k < points; ++k)
            m_table[k] = static_cast<float>(value(static_cast<double>(k) / Steps));
    }

    double reach() const { return m_reach; }
    double at(double x) const
    {
        // The kernel is symmetric, so only the half from 0 upwards is tabulated.
        const double where = std::abs(x) * Steps;
        const auto k = static_cast<std::size_t>(where);
        if (k + 1 >= m_table.size())
            return 0;
        const double frac = where - static_cast<double>(k);
        return m_table[k] + (m_table[k + 1] - m_table[k]) * frac;
    }

private:
    static constexpr double ZeroCrossings = 12;
    static constexpr int Steps = 512;

    // A sinc under a raised cosine that falls to 0 at m_reach, so cutting it off there leaves no
    // jump. The sinc's zeros lie 1 / (2 * cutoff) samples apart, which is why the reach is
    // ZeroCrossings times that. The factor 2 * m_cutoff keeps the weights' sum near 1, and so the
    // loudness unchanged.
    double value(double x) const
    {
        if (x >= m_reach)
            return 0;
        const double window = 0.5 * (1 + std::cos(std::numbers::pi * x / m_reach));
        const double u = 2 * m_cutoff * x;
        // At 0 the quotient would be 0 / 0; its limit is 1.
        const double sinc = u == 0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
        return 2 * m_cutoff * sinc * window;
    }

    double m_cutoff;
    double m_reach;
    std::vector<float> m_table;
};

// Each output sample is a kernel-weighted sum of the input around its own time. From 44100 to
// 22050 Hz the cutoff is 0.2375 and the step 2, so output 100 is centred on input 200 and draws on
// about 25 samples to either side.
std::vector<float> resampled(const std::vector<float>& in, int from, int to)
{
    if (from == to || in.empty())
        return in;
    // A little below the lower rate's half, so nothing folds back.
    const Kernel kernel(0.5 * std::min(1.0, static_cast<double>(to) / from) * 0.95);
    const double step = static_cast<double>(from) / to;
    const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(in.size()) / step));
    const auto last = static_cast<std::ptrdiff_t>(in.size()) - 1;
    std::vector<float> out(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) * step;
        // The range is cut to the samples that exist, so beyond either end the sound counts as
        // silence.
        const auto first = std::max<std::ptrdiff_t>(0, std::llround(std::ceil(t - kernel.reach())));
        const auto end =
            std::min<std::ptrdiff_t>(last, std::llround(std::floor(t + kernel.reach())));
        double sum = 0;
        for (std::ptrdiff_t j = first; j <= end; ++j)
            sum += in[static_cast<std::size_t>(j)] * kernel.at(t - static_cast<double>(j));
        out[n] = static_cast<float>(sum);
    }
    return out;
}

} // namespace

// The command line is split into words before the fields are filled in, so spaces or quotes in the
// phrase cannot make further arguments. The program word itself is never filled. Without a {text}
// in any argument, textOnInput stays true and the constructor writes the phrase to the program's
// input.
SpeechCommand::Invocation SpeechCommand::invocation(const QString& commandLine, const QString& text,
                                                    const QString& voice, const QString& out)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return {};
    Invocation made{words.takeFirst(), {}, true};
    const std::array<std::pair<QString, QString>, 3> fields{
        {{u"{text}"_s, text}, {u"{voice}"_s, voice}, {u"{out}"_s, out}}};
    bool tookText = false;
    for (const QString& word : std::as_const(words))
        made.arguments << filled(word, fields, &tookText);
    made.textOnInput = !tookText;
    return made;
}

std::optional<std::vector<std::int16_t>> SpeechCommand::readWav(const QString& path, int rate,
                                                                QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(error, u"the file cannot be read"_s);
    // Checked before readAll, so that an oversized file is not drawn into memory first.
    if (file.size() > LargestClip)
        return refused(error, u"the file is larger than %1 MB"_s.arg(LargestClip / 1024 / 1024));
    const QByteArray bytes = file.readAll();
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return refused(error, u"the file is no WAV file"_s);

    std::optional<Format> format;
    qsizetype soundAt = -1;
    qsizetype soundBytes = 0;
    // Walks the chunks after the 12-byte RIFF header, passing over unknown ones. The walk ends at
    // the sound, so a format that comes only after it is not found and the clip is refused.
    for (qsizetype at = 12; at + 8 <= size;) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype length = little<quint32>(data + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && length >= 16 && body + 16 <= size) {
            Format f{little<quint16>(data + body), little<quint16>(data + body + 2),
                     static_cast<int>(little<quint32>(data + body + 4)),
                     little<quint16>(data + body + 14)};
            // The sub-format's first two bytes are the format's tag.
            if (f.tag == ExtensibleTag && length >= 40 && body + 26 <= size)
                f.tag = little<quint16>(data + body + 24);
            format = f;
        } else if (id == "data") {
            soundAt = body;
            // A program that writes as it goes may leave the length open: the rest is sound.
            soundBytes = length == 0 || body + length > size ? size - body : length;
            break;
        }
        // Chunks are padded to an even length: one of 5 bytes is followed by a pad byte, so the
        // next starts 14 bytes after this one's header.
        at = body + length + (length & 1);
    }
    if (!format || soundAt < 0)
        return refused(error, u"the WAV file has no format or no sound"_s);
    // A rate too large for an int has become negative in the cast and is turned away here too.
    // Past this check neither the frame size nor the rate can be 0 in the divisions below.
    if (!readable(*format) || format->channels < 1 || format->rate < 1)
        return refused(error,
                       u"its WAV format cannot be read (format %1, %2 bits, %3 channels, %4 Hz)"_s
                           .arg(format->tag)
                           .arg(format->bits)
                           .arg(format->channels)
                           .arg(format->rate));

    const int sampleBytes = format->bits / 8;
    const qsizetype frameBytes = static_cast<qsizetype>(sampleBytes) * format->channels;
    // Rounded down, so an incomplete frame at the end of a cut-off file is left out.
    const qsizetype frames = soundBytes / frameBytes;
    if (frames == 0)
        return refused(error, u"the WAV file holds no sound"_s);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (qsizetype k = 0; k < frames; ++k) {
        const char* frame = data + soundAt + k * frameBytes;
        double sum = 0;
        for (int c = 0; c < format->channels; ++c)
            sum += sampleAt(frame + static_cast<qsizetype>(c) * sampleBytes, *format);
        mono[static_cast<std::size_t>(k)] = static_cast<float>(sum / format->channels);
    }
    const std::vector<float> heard = resampled(mono, format->rate, rate);
    std::vector<std::int16_t> out(heard.size());
    // Full scale 1 would give 32768, one more than 16 bits hold, and the resampler can overshoot
    // further; without the clamp the cast could not represent such values.
    std::transform(heard.begin(), heard.end(), out.begin(), [](float s) {
        return static_cast<std::int16_t>(std::clamp(std::round(s * 32768.0), -32768.0, 32767.0));
    });
    return out;
}

SpeechCommand::SpeechCommand(QString commandLine, QString text, QString voice, QString out,
                             std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), m_commandLine(std::move(commandLine)), m_text(std::move(text)),
      m_voice(std::move(voice)), m_out(std::move(out)), m_timeLimit(timeLimit)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &SpeechCommand::onTimeLimit);
    connect(&m_process, &QProcess::finished, this, &SpeechCommand::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &SpeechCommand::onError);
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errorOutput += m_process.readAllStandardError();
        if (m_errorOutput.size() > ErrorOutputKept)
            m_errorOutput = m_errorOutput.right(ErrorOutputKept);
    });

    const Invocation run = invocation(m_commandLine, m_text, m_voice, m_out);
    if (run.program.isEmpty() || m_out.isEmpty()) {
        // done goes out here before the caller can have connected to it, so whoever makes a
        // command must also ask finished(), as SpeechCharacter::Phrase::ready does.
        finish(u"names no program"_s);
        return;
    }
    // A file left under this name would otherwise pass for this run's sound in onFinished.
    QFile::remove(m_out);
    m_process.setProgram(run.program);
    m_process.setArguments(run.arguments);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child before the program does, and makes it the leader of a new group whose
    // number is its own process id. stopProgram relies on that number.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // Armed before the start, so that a failure told from within start() finds the timer already
    // running and finish() can stop it.
    m_limit.start(m_timeLimit);
    m_process.start(QIODevice::ReadWrite);
    if (run.textOnInput)
        m_process.write(m_text.toUtf8() + '\n');
    // Closes once the pending text is written. A program that reads its input to the end would
    // otherwise wait until the time limit.
    m_process.closeWriteChannel();
}

SpeechCommand::~SpeechCommand()
{
    // Cut first, so that the end of the killed program calls no slot, and emits no done, while
    // this object is being destroyed.
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() != QProcess::NotRunning) {
        stopProgram();
        m_process.waitForFinished(static_cast<int>(StopWait.count()));
    }
    // Only after the program has been stopped, which might otherwise still write the file. A clip
    // that was taken belongs to its taker, who removes it.
    if (!m_taken && !m_out.isEmpty())
        QFile::remove(m_out);
}

QString SpeechCommand::takeSound()
{
    m_taken = true;
    return m_out;
}

// The time limit is looked at first, because a program killed for it also reports CrashExit. An
// exit code of 0 is not enough: a missing or empty file, both of size 0, is a failure too.
void SpeechCommand::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_timedOut)
        finish(u"did not finish within %1 s and was stopped"_s.arg(seconds(m_timeLimit)));
    else if (status == QProcess::CrashExit)
        finish(u"stopped unexpectedly"_s);
    else if (exitCode != 0) {
        // Takes in what is still unread in the pipe, since the last words often come just before
        // the exit.
        const QString said = lastLine(m_errorOutput + m_process.readAllStandardError());
        finish(u"ended with exit code %1"_s.arg(exitCode) +
               (said.isEmpty() ? QString() : u" (%1)"_s.arg(said)));
    } else if (QFileInfo(m_out).size() <= 0)
        finish(u"wrote no sound"_s);
    else
        finish({});
}

// A program that never started sends no finished signal, so without this the phrase would wait for
// the time limit.
void SpeechCommand::onError(QProcess::ProcessError error)
{
    // Every other error is followed by the end of the program.
    if (error == QProcess::FailedToStart)
        finish(u"could not be started (%1)"_s.arg(m_process.errorString()));
}

// Only marks and kills; the outcome is told by onFinished once the process has ended.
void SpeechCommand::onTimeLimit()
{
    m_timedOut = true;
    stopProgram();
}

// The first outcome stands and done is emitted once. The error is stored before the signal, so
// that a slot finds it in place.
void SpeechCommand::finish(const QString& error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    m_limit.stop();
    Q_EMIT done();
}

void SpeechCommand::stopProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A negative id addresses the whole process group. The test for a positive one matters: 0
    // would send the signal to our own group.
    if (const qint64 pid = m_process.processId(); pid > 0)
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
    // Reaches the program itself even if its group does not exist yet, just after the start.
    m_process.kill();
}
