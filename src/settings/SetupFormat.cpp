/*
 * Turns the bytes of a setup file into values and values back into bytes. read checks the head of
 * the file, walks a line index k through the fixed part and hands k on to readExtensions for the
 * keyed lines at the end; write lays the lines down in the same order. The two have to change
 * together: a line added to the fixed part on one side alone shifts the values after it. Problems
 * up to the end of the playlist give an error and no values, while a bad value further on costs no
 * more than that value.
 */
#include "settings/SetupFormat.h"

#include "ProgramInfo.h"
#include "platform/TextCodec.h"
#include "platform/VoiceList.h"
#include "playlist/PlaylistRules.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The keys the lines are written with. The format's own lines are read by position: their
// values start where the key ends, whatever the line holds before. Extension lines are
// found by their key.
namespace Key {
// For the format's own lines just the length of a key matters in reading: "VDLVers=" has 8
// characters, so the digit of "VDLVers=2" is taken from index 8. A key of another length would
// make existing files read wrongly.
constexpr QLatin1StringView format("VDLVers=");
constexpr QLatin1StringView version("Version=");
constexpr QLatin1StringView numTracks("NumTracks=");
constexpr QLatin1StringView cross("CrossFadeTime=");
constexpr QLatin1StringView jingle("StartNextTime=");
constexpr QLatin1StringView fadeUp("FadeUpTime=");
constexpr QLatin1StringView gain("GainReduction=");
constexpr QLatin1StringView browsePath("CurrentBrowsePath=");
constexpr QLatin1StringView text1("TextHereComes=");
constexpr QLatin1StringView text2("TextWithTheGreatSong=");
// From here on the keys are those of extension lines and are compared. Each ends in "=", so none
// is the beginning of another: "VoiceLevel=3" does not match "Voice=", and the order of the tests
// in readExtensions is free.
constexpr QLatin1StringView voice("Voice=");
// An on or off extension line; the seconds of the crossfade stand in the format's own
// CrossFadeTime line.
constexpr QLatin1StringView crossfade("Crossfade=");
constexpr QLatin1StringView jingleCount("JingleCount=");
constexpr QLatin1StringView noAnnounce("NoAnnounce=");
constexpr QLatin1StringView levelTracks("LevelTracks=");
constexpr QLatin1StringView loudnessTarget("LoudnessTarget=");
constexpr QLatin1StringView voiceLevel("VoiceLevel=");
constexpr QLatin1StringView templateCount("TemplateCount=");
constexpr QLatin1StringView templateOrder("TemplateOrder=");
constexpr QLatin1StringView announceEvery("AnnounceEvery=");
constexpr QLatin1StringView timeCall("TimeCall=");
constexpr QLatin1StringView stationId("StationId=");
constexpr QLatin1StringView stationIdEvery("StationIdEvery=");
constexpr QLatin1StringView speechCommand("SpeechCommand=");
constexpr QLatin1StringView recordFolder("RecordFolder=");
constexpr QLatin1StringView asRunLog("AsRunLog=");
constexpr QLatin1StringView recordFormat("RecordFormat=");
constexpr QLatin1StringView notify("Notify=");
constexpr QLatin1StringView broadcast("Broadcast=");
constexpr QLatin1StringView broadcastFormat("BroadcastFormat=");
constexpr QLatin1StringView broadcastBitrate("BroadcastBitrate=");
constexpr QLatin1StringView broadcastName("BroadcastName=");
constexpr QLatin1StringView broadcastDescription("BroadcastDescription=");
} // namespace Key

// The one value a TemplateOrder line takes; templates used in turn are written without such a
// line.
constexpr QLatin1StringView randomOrder("random");
// The comparison minds upper and lower case, so "MP3" is refused. The refusal text in
// readExtensions spells these names out and has to change with them.
constexpr QLatin1StringView broadcastFormats[] = {"vorbis"_L1, "opus"_L1, "mp3"_L1};
// What the encoders take, the widest of them.
constexpr SettingsNumbers::Range broadcastBitrateRange{8, 512};

// The character of line k just after the length of `key`, as a digit, or -1.
int digitAfter(const QStringList& lines, qsizetype k, QLatin1StringView key)
{
    // One character beyond the key is needed, hence <= here where valueAfter has <: "VDLVers="
    // alone gives -1.
    if (k >= lines.size() || lines.at(k).size() <= key.size())
        return -1;
    const QChar c = lines.at(k).at(key.size());
    // Compares with the plain digits instead of asking for a Unicode digit, so the subtraction
    // gives 0 to 9.
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

// The rest of line k after the length of `key`. A line just as long gives empty text; a
// shorter line, or none, gives nothing.
std::optional<QString> valueAfter(const QStringList& lines, qsizetype k, QLatin1StringView key)
{
    if (k >= lines.size() || lines.at(k).size() < key.size())
        return std::nullopt;
    return lines.at(k).sliced(key.size());
}

// A missing line and a line without a whole 32-bit number both give nothing, so the caller keeps
// its value without a report. A good number is written anew from its value, not kept as typed.
std::optional<QString> wholeNumberAfter(const QStringList& lines, qsizetype k,
                                        QLatin1StringView key)
{
    const auto text = valueAfter(lines, k, key);
    if (!text)
        return std::nullopt;
    const auto v = SettingsNumbers::toInt32(*text);
    if (!v)
        return std::nullopt;
    return QString::number(*v);
}

// Without a value the field is left alone; this is how a value missing from the file stays at the
// current one.
void take(QString& field, std::optional<QString> value)
{
    if (value)
        field = std::move(*value);
}

// Blanks around the number are allowed, signs and decimals are not: " 0 " gives 0, while "+3",
// "1.5" and empty text give nothing.
std::optional<int> trackCount(const QString& text)
{
    const QString t = text.trimmed();
    // Five digits make 99999 at most, so toInt below cannot overflow. Leading zeros count too:
    // "000012" is refused.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int n = t.toInt();
    if (n > maxEntries)
        return std::nullopt;
    return n;
}

// A number's line: the field takes the number when it lies in the range; otherwise the field
// keeps what it holds and the refusal is told.
void takeNumber(QString& field, const QString& line, QLatin1StringView key,
                SettingsNumbers::Range range, QLatin1StringView name, QStringList& refused)
{
    // The line must already be known to start with the key, as sliced needs at least that many
    // characters.
    if (const auto v = SettingsNumbers::inRange(line.sliced(key.size()), range)) {
        field = QString::number(*v);
        return;
    }
    // All four texts go into one arg call, so a "%2" in the file's line is shown as it stands and
    // not replaced.
    refused.append(u"\"%1\" is no number %2; the %3 stays at %4."_s.arg(
        line, SettingsNumbers::rangeText(range), name, field));
}

// The count's lines after line k, as many as the file still holds; k moves past them.
QStringList countedLines(const QStringList& lines, qsizetype& k, QLatin1StringView key)
{
    // Anything but a positive count takes no lines, and what follows is then read as extension
    // lines. A count is cut to the lines left: with 23 lines, k = 20 and a count of 5, the lines
    // at 21 and 22 are taken.
    bool ok = false;
    const qsizetype n = lines.at(k).sliced(key.size()).toLongLong(&ok);
    const qsizetype taken = ok && n > 0 ? std::min(n, lines.size() - k - 1) : 0;
    QStringList counted = lines.sliced(k + 1, taken);
    // k ends on the last line taken, not behind it, because the loop in readExtensions adds one
    // more. Skipping these lines keeps a path or template such as "Voice=x" from being read as a
    // setting.
    k += taken;
    return counted;
}

// Expects the stored form that stationIdEvery gives: "30m" becomes "every 30 minutes", "5" becomes
// "every 5 tracks" and empty text "never".
QString stationIdInterval(const QString& every)
{
    if (every.isEmpty())
        return u"never"_s;
    return every.endsWith(u'm') ? u"every %1 minutes"_s.arg(every.chopped(1))
                                : u"every %1 tracks"_s.arg(every);
}

// The lines after the format's last one, from line k on.
void readExtensions(const QStringList& lines, qsizetype k, SetupFormat::Values& d,
                    QStringList& refused)
{
    for (; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (line.startsWith(Key::levelTracks)) {
            // Stricter than the lines for crossfade, as-run log and notify: there "yes" quietly
            // means off, here it is refused and the value stays.
            const QString v = line.sliced(Key::levelTracks.size()).trimmed();
            if (v == u"0"_s || v == u"1"_s)
                d.settings.levelTracks = v == u"1"_s;
            else
                refused.append(u"\"%1\" is neither 0 nor 1; level tracks stays %2."_s.arg(
                    line, d.settings.levelTracks ? u"on"_s : u"off"_s));
        } else if (line.startsWith(Key::loudnessTarget)) {
            takeNumber(d.settings.loudnessTarget, line, Key::loudnessTarget,
                       SettingsDefaults::loudnessTargetRange, "loudness target (LUFS)"_L1, refused);
        } else if (line.startsWith(Key::voiceLevel)) {
            takeNumber(d.settings.voiceLevel, line, Key::voiceLevel,
                       SettingsDefaults::voiceLevelRange, "voice level (dB)"_L1, refused);
        } else if (line.startsWith(Key::voice)) {
            // Taken as it stands, blanks included. Whether the voice is installed shows only when
            // loadSetup hands the values to its target.
            d.settings.voice = line.sliced(Key::voice.size());
        } else if (line.startsWith(Key::crossfade)) {
            d.settings.crossfade = line.sliced(Key::crossfade.size()).trimmed() == u"1"_s;
        } else if (line.startsWith(Key::jingleCount)) {
            // Replaces the whole list. A file without this line gives no jingles at all, since the
            // jingles do not fall back to the current ones.
            d.jingles = countedLines(lines, k, Key::jingleCount);
        } else if (line.startsWith(Key::templateCount)) {
            d.settings.templates = countedLines(lines, k, Key::templateCount);
        } else if (line.startsWith(Key::templateOrder)) {
            const QString v = line.sliced(Key::templateOrder.size()).trimmed();
            if (v == randomOrder)
                d.settings.templatesRandom = true;
            else
                refused.append(u"\"%1\" is not \"%2\"; the templates stay used %3."_s.arg(
                    line, randomOrder, d.settings.templatesRandom ? u"at random"_s : u"in turn"_s));
        } else if (line.startsWith(Key::announceEvery)) {
            const SettingsNumbers::Range range = SettingsDefaults::announceEveryRange;
            // The field is text but is built from the parsed number, so blanks in the file do not
            // reach it.
            if (const auto n =
                    SetupFormat::wholeNumber(line.sliced(Key::announceEvery.size()), range))
                d.settings.announceEvery = QString::number(*n);
            else
                refused.append(
                    u"\"%1\" is no whole number %2; every %3. track stays announced."_s.arg(
                        line, SettingsNumbers::rangeText(range), d.settings.announceEvery));
        } else if (line.startsWith(Key::timeCall)) {
            d.settings.timeCall = line.sliced(Key::timeCall.size());
        } else if (line.startsWith(Key::stationIdEvery)) {
            // An empty value is accepted and means never, so the test has to be on the optional
            // and not on its text.
            const auto every = SetupFormat::stationIdEvery(line.sliced(Key::stationIdEvery.size()));
            if (every)
                d.settings.stationIdEvery = *every;
            else
                refused.append(
                    u"\"%1\" is no number of tracks %2, nor of minutes with an \"m\" "
                    "after it (\"30m\"); the station ID stays %3."_s.arg(
                        line, SettingsNumbers::rangeText(SettingsDefaults::stationIdEveryRange),
                        stationIdInterval(d.settings.stationIdEvery)));
        } else if (line.startsWith(Key::stationId)) {
            d.settings.stationId = line.sliced(Key::stationId.size());
        } else if (line.startsWith(Key::speechCommand)) {
            d.settings.speechCommand = line.sliced(Key::speechCommand.size());
        } else if (line.startsWith(Key::recordFolder)) {
            d.settings.recordFolder = line.sliced(Key::recordFolder.size());
        } else if (line.startsWith(Key::asRunLog)) {
            d.settings.asRunLog = line.sliced(Key::asRunLog.size()).trimmed() == u"1"_s;
        } else if (line.startsWith(Key::recordFormat)) {
            const QString v = line.sliced(Key::recordFormat.size()).trimmed();
            if (v == SettingsDefaults::recordFormat || v == SettingsDefaults::recordFormatFlac)
                d.settings.recordFormat = v;
            else
                refused.append(
                    u"\"%1\" is neither \"%2\" nor \"%3\"; the show is recorded as %4."_s.arg(
                        line, SettingsDefaults::recordFormat, SettingsDefaults::recordFormatFlac,
                        d.settings.recordFormat == SettingsDefaults::recordFormatFlac
                            ? u"FLAC"_s
                            : u"Ogg Vorbis"_s));
        } else if (line.startsWith(Key::notify)) {
            d.settings.notify = line.sliced(Key::notify.size()).trimmed() == u"1"_s;
        } else if (line.startsWith(Key::broadcast)) {
            // Free text, not a switch like Notify; empty text is the state that write gives no
            // line.
            d.settings.broadcast = line.sliced(Key::broadcast.size());
        } else if (line.startsWith(Key::broadcastFormat)) {
            const QString v = line.sliced(Key::broadcastFormat.size()).trimmed();
            if (std::ranges::find(broadcastFormats, v) != std::end(broadcastFormats))
                d.settings.broadcastFormat = v;
            else
                refused.append(u"\"%1\" is not vorbis, opus nor mp3; the broadcast stays %2."_s.arg(
                    line, d.settings.broadcastFormat));
        } else if (line.startsWith(Key::broadcastBitrate)) {
            // The bitrate is held as an int, unlike announceEvery, so the number goes in without a
            // way back through text.
            if (const auto n = SetupFormat::wholeNumber(line.sliced(Key::broadcastBitrate.size()),
                                                        broadcastBitrateRange))
                d.settings.broadcastBitrate = *n;
            else
                refused.append(
                    u"\"%1\" is no whole number of kbit/s %2; the broadcast stays at "
                    "%3 kbit/s."_s.arg(line, SettingsNumbers::rangeText(broadcastBitrateRange))
                        .arg(d.settings.broadcastBitrate));
        } else if (line.startsWith(Key::broadcastName)) {
            d.settings.broadcastName = line.sliced(Key::broadcastName.size());
        } else if (line.startsWith(Key::broadcastDescription)) {
            d.settings.broadcastDescription = line.sliced(Key::broadcastDescription.size());
        } else if (line.startsWith(Key::noAnnounce)) {
            // Parts that are no number or lie outside the playlist are dropped without a report.
            // With five tracks, "3,1,3,9" leaves 3, 1, 3, and after sorting and removing doubles
            // 1, 3.
            QList<int> marks;
            for (const QStringView part :
                 QStringView(line).sliced(Key::noAnnounce.size()).split(u',')) {
                bool ok = false;
                const int index = part.toInt(&ok);
                // The bound needs d.paths to be filled already; loadSetup uses the marks as
                // indexes and relies on this test.
                if (ok && index >= 0 && index < d.paths.size())
                    marks.append(index);
            }
            // unique drops only equal neighbours, so the sort has to come first.
            std::sort(marks.begin(), marks.end());
            marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
            d.noAnnounce = marks;
        }
    }
}

// Fills the members of ReadResult by position, so a member added or moved there has to be followed
// here.
SetupFormat::ReadResult failure(SetupFormat::ReadError error, QString reason = {})
{
    return {error, std::move(reason), {}, false, {}};
}

} // namespace

namespace SetupFormat {

std::optional<int> wholeNumber(const QString& text, SettingsNumbers::Range range)
{
    const QString t = text.trimmed();
    // Refuses a decimal sign before the value is looked at, so "5.0" is no whole number here
    // although its value is one.
    if (t.contains(u'.') || t.contains(u','))
        return std::nullopt;
    const auto v = SettingsNumbers::inRange(t, range);
    if (!v)
        return std::nullopt;
    // The range passed in must fit an int, as the number is cast without a further check.
    return static_cast<int>(*v);
}

std::optional<QString> stationIdEvery(const QString& text)
{
    const QString t = text.trimmed();
    // Empty text is a valid answer, never, and so comes back as a value; nullopt is kept for text
    // that cannot be used.
    if (t.isEmpty())
        return QString();
    // The ending decides between minutes and tracks, and one range serves both. It is cut off for
    // the check and put back after it: "30m" is checked as 30 and returned as "30m". A blank
    // before the "m" does no harm, as wholeNumber trims again.
    const bool minutes = t.endsWith(u'm');
    const auto n = wholeNumber(minutes ? t.chopped(1) : t, SettingsDefaults::stationIdEveryRange);
    if (!n)
        return std::nullopt;
    return QString::number(*n) + (minutes ? u"m"_s : QString());
}

// What can make the file unusable is checked before the result is filled, so an error comes
// without values. After the playlist nothing fails any more: a file that ends there still loads,
// with current and default values in place of the rest.
ReadResult read(const QByteArray& bytes, const SettingsValues& current)
{
    if (bytes.isEmpty())
        return failure(ReadError::Empty);
    const QStringList lines = TextCodec::decodeLines(bytes);

    // The first line is not looked at; a file is recognised by the digit in its second line.
    const int format = digitAfter(lines, 1, Key::format);
    if (format < 0)
        return failure(ReadError::BadFormat,
                       u"It is not a Vandrel setup file: its second line holds no format "
                       "version."_s);
    if (format > formatVersion)
        return failure(ReadError::Newer);
    qsizetype k = 2;
    // Only format 2 has the program version line, so k moves one further for it: the track count
    // is at index 5 in format 2 and at 4 in format 1.
    if (format == 2) {
        const int major = digitAfter(lines, 2, Key::version);
        if (major < 0)
            return failure(ReadError::BadFormat, u"Its third line holds no program version."_s);
        // A file in a known format is still refused when a higher major version wrote it.
        if (major > ProgramInfo::majorVersion)
            return failure(ReadError::Newer);
        ++k;
    }
    // Passes the blank line and the [Playlist] heading, whatever they hold.
    k += 2;

    const auto numTracks = valueAfter(lines, k, Key::numTracks);
    if (!numTracks)
        return failure(ReadError::BadFormat, u"Its track count is missing."_s);
    const auto n = trackCount(*numTracks);
    if (!n)
        return failure(ReadError::BadFormat,
                       u"Its track count \"%1\" is not a whole number from 0 to %2."_s.arg(
                           *numTracks, QString::number(maxEntries)));
    ++k;
    // The count's own line exists, so k is at most lines.size() and the difference is not
    // negative. Without this check the slice of the paths could reach past the end.
    if (lines.size() - k < *n)
        return failure(
            ReadError::BadFormat,
            u"It announces %1 tracks but ends after %2 of them."_s.arg(*n).arg(lines.size() - k));

    ReadResult result;
    Values& d = result.data;
    SettingsValues& s = d.settings;
    s = current;
    // Extension lines are written only for values off their defaults: without one, the default.
    const SettingsValues defaults;
    // Each setting that travels in an extension line needs its reset here; otherwise the value
    // from before the load would stay when the file has no such line.
    s.voice = defaults.voice;
    s.crossfade = defaults.crossfade;
    s.levelTracks = defaults.levelTracks;
    s.loudnessTarget = defaults.loudnessTarget;
    s.voiceLevel = defaults.voiceLevel;
    s.templates = defaults.templates;
    s.templatesRandom = defaults.templatesRandom;
    s.announceEvery = defaults.announceEvery;
    s.timeCall = defaults.timeCall;
    s.stationId = defaults.stationId;
    s.stationIdEvery = defaults.stationIdEvery;
    s.speechCommand = defaults.speechCommand;
    s.recordFolder = defaults.recordFolder;
    s.asRunLog = defaults.asRunLog;
    s.recordFormat = defaults.recordFormat;
    s.notify = defaults.notify;
    s.broadcast = defaults.broadcast;
    s.broadcastFormat = defaults.broadcastFormat;
    s.broadcastBitrate = defaults.broadcastBitrate;
    s.broadcastName = defaults.broadcastName;
    s.broadcastDescription = defaults.broadcastDescription;
    // Has to come before readExtensions, which measures the marks against the number of paths.
    d.paths = lines.sliced(k, *n);
    // Passes the tracks and four lines: a blank, [Jingles], a blank and [Settings]. With 3 tracks
    // in format 2, k goes from 6 to 13.
    k += *n + 4;
    // k moves on even when a line is missing or holds no number, so the next value is still looked
    // for in its own place.
    take(s.cross, wholeNumberAfter(lines, k++, Key::cross));
    take(s.jingle, wholeNumberAfter(lines, k++, Key::jingle));
    take(s.fadeUp, wholeNumberAfter(lines, k++, Key::fadeUp));
    take(s.gain, wholeNumberAfter(lines, k++, Key::gain));
    if (format == 2) {
        const auto browsePath = valueAfter(lines, k++, Key::browsePath);
        // Tells a path read from the file from one kept from the current values; an empty path in
        // the file counts as read.
        result.hasBrowsePath = browsePath.has_value();
        take(s.browsePath, browsePath);
    }
    // Passes the blank line and [Texts]. k may lie beyond the end by now, which valueAfter and the
    // loop in readExtensions both allow for.
    k += 2;
    take(s.text1, valueAfter(lines, k++, Key::text1));
    take(s.text2, valueAfter(lines, k++, Key::text2));
    readExtensions(lines, k, d, result.refused);
    return result;
}

WriteResult write(const Values& values)
{
    const SettingsValues& s = values.settings;
    // Holds a reference into the values for the length of this call. The order of the rows below
    // becomes the order of the lines, on which read relies.
    struct Numeric
    {
        const QString& text;
        QLatin1StringView key;
        QLatin1StringView label;
    };
    const Numeric numbers[] = {
        {s.cross, Key::cross, "crossfade time (sec)"_L1},
        {s.jingle, Key::jingle, "start next after jingle running for... (sec)"_L1},
        {s.fadeUp, Key::fadeUp, "fade up time (sec)"_L1},
        {s.gain, Key::gain, "gain reduction while speaking (dB)"_L1},
    };
    QStringList numberLines;
    // The numbers are checked before the file's lines are put together; the first that fails ends
    // the call, and its label becomes badField.
    for (const Numeric& f : numbers) {
        const auto v = SettingsNumbers::toInt32(f.text);
        if (!v)
            return {{}, f.label};
        numberLines.append(f.key + QString::number(*v));
    }

    QStringList lines;
    // 19 lines beside the tracks: 6 up to the count, 4 up to [Settings], 4 numbers and 5 from the
    // browse path to the second text.
    lines.reserve(values.paths.size() + 19);
    lines << u"[Vandrel Set File]"_s << Key::format + QString::number(formatVersion)
          << Key::version + ProgramInfo::version << QString() << u"[Playlist]"_s
          << Key::numTracks + QString::number(values.paths.size());
    lines += values.paths;
    lines << QString() << u"[Jingles]"_s << QString() << u"[Settings]"_s;
    lines += numberLines;
    lines << Key::browsePath + s.browsePath << QString() << u"[Texts]"_s << Key::text1 + s.text1
          << Key::text2 + s.text2;
    if (!s.voice.isEmpty() && s.voice != VoiceList::defaultLanguage)
        lines << Key::voice + s.voice;
    if (s.crossfade)
        lines << Key::crossfade + u'1';
    // A count has to stand directly before its lines. Apart from that the extension lines could
    // change places, as they are found by key.
    if (!values.jingles.isEmpty())
        lines << Key::jingleCount + QString::number(values.jingles.size()) << values.jingles;
    if (!values.noAnnounce.isEmpty()) {
        QStringList marks;
        // Marks 0 and 2 give "NoAnnounce=0,2", which readExtensions splits at the commas.
        for (const int k : values.noAnnounce)
            marks.append(QString::number(k));
        lines << Key::noAnnounce + marks.join(u',');
    }
    if (s.levelTracks)
        lines << Key::levelTracks + u'1';
    struct Level
    {
        const QString& text;
        QLatin1StringView key;
        double byDefault;
    };
    const Level levels[] = {
        {s.loudnessTarget, Key::loudnessTarget, SettingsDefaults::loudnessTarget},
        {s.voiceLevel, Key::voiceLevel, SettingsDefaults::voiceLevel},
    };
    // Unlike the four numbers above, a text that is no number does not stop the writing: it gets
    // no line, and read then gives the default. The comparison is by value, so the default spelled
    // another way has no line either.
    for (const Level& l : levels) {
        // Only a number other than the default has a line.
        const auto v = SettingsNumbers::parse(l.text);
        if (v && *v != l.byDefault)
            lines << l.key + QString::number(*v);
    }
    if (!s.templates.isEmpty())
        lines << Key::templateCount + QString::number(s.templates.size()) << s.templates;
    if (s.templatesRandom)
        lines << Key::templateOrder + randomOrder;
    // Text that is no whole number of the range gets no line and so comes back as the default.
    const auto every = wholeNumber(s.announceEvery, SettingsDefaults::announceEveryRange);
    if (every && *every != SettingsDefaults::announceEvery)
        lines << Key::announceEvery + QString::number(*every);
    if (!s.timeCall.isEmpty())
        lines << Key::timeCall + s.timeCall;
    if (!s.stationId.isEmpty())
        lines << Key::stationId + s.stationId;
    // Two tests, because nullopt stands for text that is no interval and empty text for never;
    // neither gets a line.
    if (const auto interval = stationIdEvery(s.stationIdEvery); interval && !interval->isEmpty())
        lines << Key::stationIdEvery + *interval;
    if (!s.speechCommand.isEmpty())
        lines << Key::speechCommand + s.speechCommand;
    if (!s.recordFolder.isEmpty())
        lines << Key::recordFolder + s.recordFolder;
    if (s.asRunLog)
        lines << Key::asRunLog + u'1';
    if (s.recordFormat == SettingsDefaults::recordFormatFlac)
        lines << Key::recordFormat + s.recordFormat;
    if (s.notify)
        lines << Key::notify + u'1';
    // read resets from a fresh SettingsValues as well, so a value left out here because it equals
    // the default is the same after loading.
    const SettingsValues defaults;
    if (!s.broadcast.isEmpty())
        lines << Key::broadcast + s.broadcast;
    if (s.broadcastFormat != defaults.broadcastFormat)
        lines << Key::broadcastFormat + s.broadcastFormat;
    if (s.broadcastBitrate != defaults.broadcastBitrate)
        lines << Key::broadcastBitrate + QString::number(s.broadcastBitrate);
    if (!s.broadcastName.isEmpty())
        lines << Key::broadcastName + s.broadcastName;
    if (!s.broadcastDescription.isEmpty())
        lines << Key::broadcastDescription + s.broadcastDescription;
    return {TextCodec::encodeLines(lines), {}};
}

} // namespace SetupFormat
