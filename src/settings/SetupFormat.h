#pragma once

#include "settings/SettingsNumbers.h"
#include "settings/SettingsValues.h"

#include <QByteArray>
#include <QList>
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

// A setup: the playlist, its marks, the jingles and the settings values.
struct Values
{
    QStringList paths{};     // playlist
    QList<int> noAnnounce{}; // positions of the entries marked "not announced", ascending
    QStringList jingles{};   // the jingles' paths
    SettingsValues settings{};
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
    Values data;    // meaningful only when error is None
    // The file names Pfad, as format 2 does; it is entered as where relative entries lead from.
    bool hasBrowsePath = false;
    // One sentence for each line after the format's own whose value cannot be taken: it names
    // the line, what its key takes and the value kept instead, the default.
    QStringList refused{};
};

// The current values with what the file sets applied. A value that the file lacks, that is too
// short to reach its first character, or that is no number where a number belongs, stays as
// `current` has it; but a value written only when not default (the voice, crossfade, level
// tracks, the loudness target, the voice level, the announcement's templates, rules and speech
// command) is the default when its line is missing, and keeps it too when its line holds what
// it cannot take (level tracks, the two levels, the template order and the two intervals).
// The marks are within the playlist, ascending, each once.
ReadResult read(const QByteArray& bytes, const SettingsValues& current);

struct WriteResult
{
    QByteArray bytes;
    // Empty on success; otherwise the label of the first numeric field that holds no whole
    // number within the 32-bit range, e.g. "fade up time (sec):". No bytes are given then.
    QString badField;
};

WriteResult write(const Values& values);

// The text as a whole number of the range, blanks around it allowed; nullopt otherwise.
std::optional<int> wholeNumber(const QString& text, SettingsNumbers::Range range);

// The station ID's interval as it is stored: "n" tracks or "nm" minutes, n a whole number of
// its range, or empty for never; nullopt for text that is neither.
std::optional<QString> stationIdEvery(const QString& text);

} // namespace SetupFormat
