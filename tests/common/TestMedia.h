#pragma once

#include <QString>

#include <optional>
#include <vector>

// Audio fixtures made by the tests themselves (sox, lame, ffmpeg), and a reader for the WAV
// files that file sinks write, so a test can measure what came out.
namespace TestMedia {

// A sine tone at half of full scale. The extension picks the format: .wav .mp3 .wma .mid
// .flac .ogg .oga .opus .m4a .aac (MIDI: one note near freq). Tags are written where given (ID3
// for MP3, ASF for WMA, RIFF INFO for WAV, Vorbis comments, MP4 atoms; none in ADTS .aac). Returns
// the path, or "" when the tools could not make it.
QString tone(const QString& dir, const QString& fileName, double seconds,
             const QString& artist = {}, const QString& title = {}, double freq = 440);

// A stereo 997 Hz sine whose peak is at dbfs, which makes its loudness dbfs LUFS. The
// extension picks the format: .wav .mp3 .flac .ogg .opus .m4a. "" when it could not be made.
QString toneAt(const QString& dir, const QString& fileName, double seconds, double dbfs);

// The first bytes of source as a new file: a truncated track.
QString truncatedCopy(const QString& source, const QString& dir, const QString& fileName,
                      qint64 bytes);
QString textFile(const QString& dir, const QString& fileName, const QByteArray& text);
QString zeroByteFile(const QString& dir, const QString& fileName);
// RIFF/WAVE with a format chunk of zero channels, zero rate and zero bits, then data.
QString brokenHeaderWav(const QString& dir, const QString& fileName);
// A named pipe (FIFO), which blocks whoever opens it for reading until a writer comes.
QString namedPipe(const QString& dir, const QString& fileName);
// A file of some bytes that nobody may read, in dir, which everyone may enter (see
// PlainUserAccess for root).
QString unreadableFile(const QString& dir, const QString& fileName);

struct Wav
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, full scale 1.0

    double seconds() const;
};
// PCM (8/16/24/32 bit) and float WAV; nullopt when it is no such file.
std::optional<Wav> readWav(const QString& path);
// RMS level in dBFS of all channels between two times in seconds (to < 0: to the end).
double rmsDbfs(const Wav& wav, double from, double to = -1);

} // namespace TestMedia
