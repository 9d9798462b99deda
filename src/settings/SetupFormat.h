#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing setup files (.VDL), as bytes. Every line is found by its position and
// every value is the rest of its line from a fixed character on; no key is compared. Format 2
// is written; formats 1 and 2 are read. After the format's last line come extension lines,
// "Key=value", which older readers never reach: they are read by key, unknown keys ignored,
// and written only for values that differ from their defaults, so a setup of defaults is
// written byte for byte as the format alone has it.
namespace SetupFormat {

inline constexpr int formatVersion = 2;

// What the settings window holds, as the texts of its fields.
struct Values
{
    QStringList paths;  // playlist
    QString cross;      // txtCross
    QString jingle;     // txtJingle
    QString fadeUp;     // txtFadeUp
    QString gain;       // txtGain
    QString browsePath; // Pfad
    QString text1;      // txt1
    QString text2;      // txt2
    QString voice;      // cboVoice, a language code; "Voice=" unless the default
    // Written after the format's last line, each only when it is not the default.
    bool crossfade = false;  // chkCross
    QStringList jingles{};   // the jingles' paths
    QList<int> noAnnounce{}; // positions of the entries marked "not announced", ascending
};

// What a file sets. A value that the file lacks, that is too short to reach its first
// character, or that is no number where a number belongs, is nullopt: its field stays as it is.
struct Loaded
{
    QStringList paths;
    std::optional<QString> cross;
    std::optional<QString> jingle;
    std::optional<QString> fadeUp;
    std::optional<QString> gain;
    std::optional<QString> browsePath; // format 2 only
    std::optional<QString> text1;
    std::optional<QString> text2;
    std::optional<QString> voice; // nullopt: no "Voice=" line, the default voice
    // Defaults where the file has no such lines.
    bool crossfade = false;
    QStringList jingles{};
    QList<int> noAnnounce{}; // within the playlist, ascending, each once
};

enum class ReadError
{
    None,
    Empty,     // the file holds no bytes
    BadFormat, // the lines do not fit the format; reason says how
    Newer,     // written by a newer version of the program
};

struct ReadResult
{
    ReadError error = ReadError::None;
    QString reason; // for BadFormat: one sentence saying what is wrong
    Loaded data;    // meaningful only when error is None
};

ReadResult read(const QByteArray& bytes);

struct WriteResult
{
    QByteArray bytes;
    // Empty on success; otherwise the label of the first numeric field that holds no whole
    // number within the 32-bit range, e.g. "fade up time (sec):". No bytes are given then.
    QString badField;
};

WriteResult write(const Values& values);

} // namespace SetupFormat
