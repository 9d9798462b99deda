#include "TestMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace TestMedia {

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

QByteArray le16(quint16 v)
{
    QByteArray out(2, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

QByteArray variableLength(quint32 v)
{
    QByteArray out(1, char(v & 0x7F));
    while (v >>= 7)
        out.prepend(char((v & 0x7F) | 0x80));
    return out;
}

// Format 0, one track, 480 ticks a quarter at 120 bpm: 960 ticks a second.
QByteArray midiNote(double seconds, double freq)
{
    const int note = std::clamp(int(std::lround(69 + 12 * std::log2(freq / 440.0))), 0, 127);
    const auto ticks = quint32(std::lround(seconds * 960));
    QByteArray track;
    track += variableLength(0) + "\xFF\x51\x03"_ba + be32(500000).mid(1);
    track += variableLength(0) + "\xC0\x00"_ba;
    track += variableLength(0) + QByteArray{"\x90"} + char(note) + char(100);
    track += variableLength(ticks) + QByteArray{"\x80"} + char(note) + char(0);
    track += variableLength(0) + "\xFF\x2F\x00"_ba;
    return "MThd"_ba + be32(6) + "\x00\x00\x00\x01\x01\xE0"_ba + "MTrk"_ba +
           be32(quint32(track.size())) + track;
}

QStringList metadata(const QString& artist, const QString& title)
{
    QStringList out;
    if (!artist.isEmpty())
        out << u"-metadata"_s << u"artist="_s + artist;
    if (!title.isEmpty())
        out << u"-metadata"_s << u"title="_s + title;
    return out;
}

// The encoders of the other formats a user adds; ADTS (.aac) carries no tags.
QString ffmpegCodec(const QString& suffix)
{
    if (suffix == u"flac")
        return u"flac"_s;
    if (suffix == u"ogg" || suffix == u"oga")
        return u"libvorbis"_s;
    if (suffix == u"opus")
        return u"libopus"_s;
    if (suffix == u"m4a" || suffix == u"aac")
        return u"aac"_s;
    return {};
}

} // namespace

QString tone(const QString& dir, const QString& fileName, double seconds, const QString& artist,
             const QString& title, double freq)
{
    const QString path = dir + u'/' + fileName;
    QFile::remove(path);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"mid")
        return writeFile(path, midiNote(seconds, freq));

    const QString plain = dir + u"/.plain-"_s + QFileInfo(fileName).completeBaseName() + u".wav"_s;
    if (!run(u"sox"_s,
             {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"16"_s, plain, u"synth"_s,
              QString::number(seconds), u"sine"_s, QString::number(freq), u"vol"_s, u"0.5"_s}))
        return {};
    const QStringList ffmpeg{u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, plain};
    bool made = false;
    if (suffix == u"wav" && artist.isEmpty() && title.isEmpty())
        made = QFile::rename(plain, path);
    else if (suffix == u"wav")
        made = run(u"ffmpeg"_s,
                   ffmpeg + metadata(artist, title) + QStringList{u"-c:a"_s, u"copy"_s, path});
    else if (suffix == u"wma")
        made = run(u"ffmpeg"_s, ffmpeg + metadata(artist, title) +
                                    QStringList{u"-c:a"_s, u"wmav2"_s, u"-b:a"_s, u"128k"_s, path});
    else if (const QString codec = ffmpegCodec(suffix); !codec.isEmpty())
        made = run(u"ffmpeg"_s,
                   ffmpeg + metadata(artist, title) + QStringList{u"-c:a"_s, codec, path});
    else if (suffix == u"mp3") {
        QStringList lame{u"--silent"_s, u"-b"_s, u"128"_s};
        if (!artist.isEmpty())
            lame << u"--ta"_s << artist;
        if (!title.isEmpty())
            lame << u"--tt"_s << title;
        made = run(u"lame"_s, lame << plain << path);
    }
    QFile::remove(plain);
    return made ? path : QString();
}

QString toneAt(const QString& dir, const QString& fileName, double seconds, double dbfs)
{
    const QString path = dir + u'/' + fileName;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const QString plain = dir + u"/.plain-"_s + QFileInfo(fileName).completeBaseName() + u".wav"_s;
    QFile::remove(path);
    if (!run(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"24"_s, plain,
                        u"synth"_s, QString::number(seconds), u"sine"_s, u"997"_s, u"vol"_s,
                        QString::number(std::pow(10.0, dbfs / 20), 'f', 6)}))
        return {};
    bool made = false;
    if (suffix == u"wav")
        made = QFile::rename(plain, path);
    else if (suffix == u"mp3")
        made = run(u"lame"_s, {u"--silent"_s, u"-b"_s, u"192"_s, plain, path});
    else {
        const QString codec = suffix == u"flac"   ? u"flac"_s
                              : suffix == u"ogg"  ? u"libvorbis"_s
                              : suffix == u"opus" ? u"libopus"_s
                              : suffix == u"m4a"  ? u"aac"_s
                                                  : QString();
        made = !codec.isEmpty() && run(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, plain,
                                                     u"-c:a"_s, codec, u"-b:a"_s, u"192k"_s, path});
    }
    QFile::remove(plain);
    return made ? path : QString();
}

QString truncatedCopy(const QString& source, const QString& dir, const QString& fileName,
                      qint64 bytes)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return writeFile(dir + u'/' + fileName, file.read(bytes));
}

QString textFile(const QString& dir, const QString& fileName, const QByteArray& text)
{
    return writeFile(dir + u'/' + fileName, text);
}

QString zeroByteFile(const QString& dir, const QString& fileName)
{
    return writeFile(dir + u'/' + fileName, {});
}

QString brokenHeaderWav(const QString& dir, const QString& fileName)
{
    const QByteArray data(8000, '\x40');
    const QByteArray format = le16(1) + le16(0) + le32(0) + le32(0) + le16(0) + le16(0);
    const QByteArray body = "WAVE"_ba + "fmt "_ba + le32(quint32(format.size())) + format +
                            "data"_ba + le32(quint32(data.size())) + data;
    return writeFile(dir + u'/' + fileName, "RIFF"_ba + le32(quint32(body.size())) + body);
}

double Wav::seconds() const
{
    if (sampleRate <= 0 || channels <= 0)
        return 0;
    return double(samples.size()) / channels / sampleRate;
}

QString namedPipe(const QString& dir, const QString& fileName)
{
    const QString path = dir + u'/' + fileName;
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0 ? path : QString();
}

QString unreadableFile(const QString& dir, const QString& fileName)
{
    const QString path = writeFile(dir + u'/' + fileName, QByteArray(4000, 'x'));
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (path.isEmpty() || !QFile::setPermissions(dir, everyone) ||
        !QFile::setPermissions(path, QFile::Permissions()))
        return {};
    return path;
}

std::optional<Wav> readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto* raw = reinterpret_cast<const uchar*>(bytes.constData());
    int formatTag = 0;
    int bits = 0;
    Wav wav;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        qsizetype size = qFromLittleEndian<quint32>(raw + at + 4);
        const qsizetype body = at + 8;
        if (size == 0 || body + size > bytes.size())
            size = bytes.size() - body; // a stream whose length was never written
        if (id == "fmt " && size >= 16) {
            formatTag = qFromLittleEndian<quint16>(raw + body);
            wav.channels = qFromLittleEndian<quint16>(raw + body + 2);
            wav.sampleRate = int(qFromLittleEndian<quint32>(raw + body + 4));
            bits = qFromLittleEndian<quint16>(raw + body + 14);
            if (formatTag == 0xFFFE && size >= 26)
                formatTag = qFromLittleEndian<quint16>(raw + body + 24);
        } else if (id == "data") {
            if (wav.channels <= 0 || wav.sampleRate <= 0 || bits % 8 != 0 || bits == 0)
                return std::nullopt;
            const int width = bits / 8;
            const qsizetype count = size / width;
            wav.samples.reserve(size_t(count));
            for (qsizetype k = 0; k < count; ++k) {
                const uchar* p = raw + body + k * width;
                float value = 0;
                if (formatTag == 3 && bits == 32) {
                    value = std::bit_cast<float>(qFromLittleEndian<quint32>(p));
                } else if (formatTag == 3 && bits == 64) {
                    value = float(std::bit_cast<double>(qFromLittleEndian<quint64>(p)));
                } else if (formatTag == 1 && bits == 8) {
                    value = (int(p[0]) - 128) / 128.0f;
                } else if (formatTag == 1) {
                    qint64 v = 0;
                    for (int b = width - 1; b >= 0; --b)
                        v = (v << 8) | p[b];
                    const qint64 sign = qint64(1) << (bits - 1);
                    v = (v ^ sign) - sign;
                    value = float(double(v) / double(sign));
                } else {
                    return std::nullopt;
                }
                wav.samples.push_back(value);
            }
            return wav;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

double rmsDbfs(const Wav& wav, double from, double to)
{
    if (wav.channels <= 0)
        return -INFINITY;
    const auto frames = qsizetype(wav.samples.size()) / wav.channels;
    const qsizetype first = std::clamp(qsizetype(from * wav.sampleRate), qsizetype(0), frames);
    const qsizetype last =
        to < 0 ? frames : std::clamp(qsizetype(to * wav.sampleRate), first, frames);
    double sum = 0;
    for (qsizetype k = first * wav.channels; k < last * wav.channels; ++k)
        sum += double(wav.samples[size_t(k)]) * wav.samples[size_t(k)];
    const qsizetype n = (last - first) * wav.channels;
    if (n == 0 || sum == 0)
        return -INFINITY;
    return 10 * std::log10(sum / double(n));
}

} // namespace TestMedia
