/*
 * Checks SetupFormat::read and SetupFormat::write against setups held as lists of lines, which
 * crlf turns into file bytes. A setup has a part read by line position (header, counted tracks,
 * four numbers, browse folder, two phrases), and after it optional lines found by their keys.
 * Reading starts from deliberately non-default values, so a test can tell a field the file set
 * from one left alone. Many cases change one line of a good setup and the matching line of its
 * expected description. The writing tests compare exact bytes, then mostly read them back, and
 * several write the result a second time to prove nothing drifts.
 */
#include "SetupLines.h"
#include "playlist/PlaylistRules.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsNumbers.h"
#include "settings/SetupFormat.h"

#include <QTest>

using namespace Qt::StringLiterals;
using SetupFormat::ReadError;

// QTest keeps the cells of a data table by metatype, so the enum needs this before read_data can
// make it a column and read() can fetch it.
Q_DECLARE_METATYPE(SetupFormat::ReadError)

// Read on these values, a field that the file sets nothing for still says so.
static SettingsValues unset()
{
    // The marker text must stay the same as the one describe() compares with, or untouched fields
    // would show up there as values.
    SettingsValues s;
    for (QString* field : {&s.cross, &s.jingle, &s.fadeUp, &s.gain, &s.browsePath, &s.text1,
                           &s.text2, &s.voice, &s.loudnessTarget, &s.voiceLevel})
        *field = u"<unset>"_s;
    // Both flags start as true, the opposite of what the tests expect when the file has no line
    // for them. A read that merely kept the passed value would therefore fail the "none: the
    // defaults" rows. The voice, loudness target and voice level work the same way: they start as
    // the marker but must come back as their defaults.
    s.crossfade = true;
    s.levelTracks = true;
    return s;
}

// The tests read through this helper, so each read starts from the same marked values and no state
// carries over from one row to the next.
static SetupFormat::ReadResult readSetup(const QByteArray& bytes)
{
    return SetupFormat::read(bytes, unset());
}

// A loaded setup as one list of "name=value" lines, "name unchanged" where the file sets nothing,
// so that a failed comparison shows every field at once.
static QStringList describe(const SetupFormat::Values& d)
{
    // Paths are joined with a bar, so a count of empty paths stays visible: two empty ones and
    // /m/a.mp3 give "paths=||/m/a.mp3". An empty list and a list of one empty path both give
    // "paths=", however, so tests that care about the list itself compare it directly.
    QStringList out{u"paths=" + d.paths.join(u'|')};
    auto add = [&out](const char* name, const QString& v) {
        out.append(v != u"<unset>"_s ? QString(QLatin1StringView(name) + u"=" + v)
                                     : QString(QLatin1StringView(name) + u" unchanged"_s));
    };
    // Only the fields of the positional part are listed. Voice, crossfade, level tracks, loudness
    // target, voice level, jingles and marks are left out, which lets tests add such lines and
    // still compare with format2Loaded; they check those values on their own.
    const SettingsValues& s = d.settings;
    add("cross", s.cross);
    add("jingle", s.jingle);
    add("fadeUp", s.fadeUp);
    add("gain", s.gain);
    add("browse", s.browsePath);
    add("text1", s.text1);
    add("text2", s.text2);
    return out;
}

// The good setup that the cases are cut from. Tests address its lines by number: 2 and 3 are the
// versions, 6 the track count, 7 and 8 the paths, 13 to 16 the numbers, 17 the browse folder, 20
// and 21 the phrases. Inserting a line here shifts every with(), mid() and removeAt() that counts
// on these places.
static const QStringList format2{u"[Vandrel Set File]"_s,
                                 u"VDLVers=2"_s,
                                 u"Version=1.1.0"_s,
                                 QString(),
                                 u"[Playlist]"_s,
                                 u"NumTracks=2"_s,
                                 u"/m/a.mp3"_s,
                                 u"rel, x.mp3"_s,
                                 QString(),
                                 u"[Jingles]"_s,
                                 QString(),
                                 u"[Settings]"_s,
                                 u"CrossFadeTime=4"_s,
                                 u"StartNextTime=5"_s,
                                 u"FadeUpTime=2"_s,
                                 u"GainReduction=-7"_s,
                                 u"CurrentBrowsePath=/home/u/Music"_s,
                                 QString(),
                                 u"[Texts]"_s,
                                 u"TextHereComes=Hier ist"_s,
                                 u"TextWithTheGreatSong=mit"_s};

// What describe() gives for format2. The order must follow the add() calls there, since whole
// lists are compared.
static const QStringList format2Loaded{
    u"paths=/m/a.mp3|rel, x.mp3"_s, u"cross=4"_s,        u"jingle=5"_s, u"fadeUp=2"_s, u"gain=-7"_s,
    u"browse=/home/u/Music"_s,      u"text1=Hier ist"_s, u"text2=mit"_s};

// format2 with line k (counted from 1) replaced, or removed when `text` is null.
static QStringList with(int k, const QString& text)
{
    // Works on a copy, so the shared format2 stays intact for the next row.
    QStringList lines = format2;
    if (text.isNull())
        lines.removeAt(k - 1);
    else
        lines[k - 1] = text;
    return lines;
}

// The expected description when one field differs from format2: the entry called `name` is swapped
// for the whole of `line`. For example, name "fadeUp" and line "fadeUp=4" replace "fadeUp=2". A
// name that matches no entry leaves the list as it is, so a misspelt name shows up as a failed
// comparison rather than an error here.
static QStringList loadedWith(const QString& name, const QString& line)
{
    QStringList out = format2Loaded;
    for (QString& l : out) {
        // The separator after the name makes the match cover the full name, not just a prefix of a
        // longer one.
        if (l.startsWith(name + u'=') || l.startsWith(name + u' '))
            l = line;
    }
    return out;
}

// QTest runs the private slots as tests. A slot with a partner ending in _data is called once for
// each row the partner adds, and QFETCH takes the cells by column name, so the variable's name and
// type must match the column.
class TestSetupFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ReadError>("error");
        QTest::addColumn<QStringList>("expected");
        // Placeholder for rows that end in an error: read() compares the description only when the
        // error is None.
        const QStringList none;

        QTest::newRow("format 2") << crlf(format2) << ReadError::None << format2Loaded;
        // Formats 1 and 0 have neither the Version line nor the browse folder, so later lines
        // stand one or two places higher than in format 2. The reader has to choose the places by
        // the format digit. The higher index is removed first, because taking out index 2 first
        // would move the browse folder from 16 to 15.
        QStringList f1 = format2;
        f1[1] = u"VDLVers=1"_s;
        f1.removeAt(16);
        f1.removeAt(2);
        QTest::newRow("format 1") << crlf(f1) << ReadError::None
                                  << loadedWith(u"browse"_s, u"browse unchanged"_s);
        // The row above already holds its own bytes, so the list can be changed and used again.
        f1[1] = u"VDLVers=0"_s;
        QTest::newRow("format 0") << crlf(f1) << ReadError::None
                                  << loadedWith(u"browse"_s, u"browse unchanged"_s);
        QTest::newRow("major version 2")
            << crlf(with(3, u"Version=2.0.0"_s)) << ReadError::Newer << none;
        // Together with the row above, this pins down that a single digit after "Version="
        // decides: 2 is refused as newer, while 10.0.0 passes on its leading 1.
        QTest::newRow("major version 10 passes")
            << crlf(with(3, u"Version=10.0.0"_s)) << ReadError::None << format2Loaded;
        QTest::newRow("no version digit")
            << crlf(with(3, u"Version="_s)) << ReadError::BadFormat << none;
        QTest::newRow("format digit 3")
            << crlf(with(2, u"VDLVers=3"_s)) << ReadError::Newer << none;
        QTest::newRow("no format digit")
            << crlf(with(2, u"VDLVers=x"_s)) << ReadError::BadFormat << none;
        QTest::newRow("one line") << "[Vandrel Set File]\r\n"_ba << ReadError::BadFormat << none;
        QTest::newRow("no bytes") << QByteArray() << ReadError::Empty << none;
        QTest::newRow("text file") << "hello\r\nworld\r\n"_ba << ReadError::BadFormat << none;
        QTest::newRow("track count not a number")
            << crlf(with(6, u"NumTracks=two"_s)) << ReadError::BadFormat << none;
        QTest::newRow("track count negative")
            << crlf(with(6, u"NumTracks=-1"_s)) << ReadError::BadFormat << none;
        // One more than 32767, the largest signed 16-bit number.
        QTest::newRow("track count too large")
            << crlf(with(6, u"NumTracks=32768"_s)) << ReadError::BadFormat << none;
        QTest::newRow("track count empty")
            << crlf(with(6, u"NumTracks="_s)) << ReadError::BadFormat << none;
        // Ends with the [Playlist] line, so the place where the count should be lies beyond the
        // end.
        QTest::newRow("track count missing")
            << crlf(format2.mid(0, 5)) << ReadError::BadFormat << none;
        QTest::newRow("fewer tracks than announced")
            << crlf(format2.mid(0, 7)) << ReadError::BadFormat << none;
        // Only 15 lines follow the count in format2, fewer than the 25 announced, so the whole
        // file is refused instead of giving a shorter playlist.
        QTest::newRow("more tracks announced than lines")
            << crlf(with(6, u"NumTracks=25"_s)) << ReadError::BadFormat << none;
        QTest::newRow("no tracks") << crlf(with(6, u"NumTracks=0"_s).mid(0, 6) + format2.mid(8))
                                   << ReadError::None << loadedWith(u"paths"_s, u"paths="_s);
        // The tracks are the last thing a file must have. Whatever is missing after them leaves
        // the passed values unchanged and is no error.
        QTest::newRow("ends after the tracks")
            << crlf(format2.mid(0, 8)) << ReadError::None
            << QStringList{
                   u"paths=/m/a.mp3|rel, x.mp3"_s, u"cross unchanged"_s, u"jingle unchanged"_s,
                   u"fadeUp unchanged"_s,          u"gain unchanged"_s,  u"browse unchanged"_s,
                   u"text1 unchanged"_s,           u"text2 unchanged"_s};
        // The line has 9 characters where the key "FadeUpTime=" takes 11, so there is nothing to
        // cut a value from. A bad number in the settings costs just that field, unlike a bad track
        // count, which refuses the file.
        QTest::newRow("number too short") << crlf(with(15, u"FadeUpTim"_s)) << ReadError::None
                                          << loadedWith(u"fadeUp"_s, u"fadeUp unchanged"_s);
        QTest::newRow("number ends after its key")
            << crlf(with(15, u"FadeUpTime="_s)) << ReadError::None
            << loadedWith(u"fadeUp"_s, u"fadeUp unchanged"_s);
        QTest::newRow("not a number") << crlf(with(16, u"GainReduction=loud"_s)) << ReadError::None
                                      << loadedWith(u"gain"_s, u"gain unchanged"_s);
        // 3000000000 is above 2147483647, the largest signed 32-bit number; the field is left
        // unchanged, neither clamped nor wrapped.
        QTest::newRow("beyond 32 bits")
            << crlf(with(13, u"CrossFadeTime=3000000000"_s)) << ReadError::None
            << loadedWith(u"cross"_s, u"cross unchanged"_s);
        // Halves go to the even neighbour, so 2.5 becomes 2 while 3,5 in the next row becomes 4.
        // Plain rounding up would give 3 for the first.
        QTest::newRow("half to even") << crlf(with(16, u"GainReduction=2.5"_s)) << ReadError::None
                                      << loadedWith(u"gain"_s, u"gain=2"_s);
        QTest::newRow("decimal comma") << crlf(with(15, u"FadeUpTime=3,5"_s)) << ReadError::None
                                       << loadedWith(u"fadeUp"_s, u"fadeUp=4"_s);
        // The 14 X stand in for "StartNextTime=", which has 14 characters. The value is whatever
        // follows that many characters on the expected line, so the position identifies the field
        // and the key's spelling does not matter.
        QTest::newRow("keys are not compared")
            << crlf(with(14, u"XXXXXXXXXXXXXX9"_s)) << ReadError::None
            << loadedWith(u"jingle"_s, u"jingle=9"_s);
        // A phrase differs from a number here: a line that ends right after its key sets an empty
        // text, whereas "FadeUpTime=" leaves its field alone. A line shorter than the key, as in
        // the next row, sets nothing in either case.
        QTest::newRow("phrase ends after its key")
            << crlf(with(20, u"TextHereComes="_s)) << ReadError::None
            << loadedWith(u"text1"_s, u"text1="_s);
        QTest::newRow("phrase too short")
            << crlf(with(21, u"TextWithTheGreatSon"_s)) << ReadError::None
            << loadedWith(u"text2"_s, u"text2 unchanged"_s);
        QTest::newRow("phrase missing") << crlf(format2.mid(0, 20)) << ReadError::None
                                        << loadedWith(u"text2"_s, u"text2 unchanged"_s);
        // The value starts after the key's own length, so a further = belongs to the text, and
        // blanks at both ends are kept.
        QTest::newRow("phrase with = and blanks")
            << crlf(with(20, u"TextHereComes=  a = b "_s)) << ReadError::None
            << loadedWith(u"text1"_s, u"text1=  a = b "_s);
        QTest::newRow("browse folder ends after its key")
            << crlf(with(17, u"CurrentBrowsePath="_s)) << ReadError::None
            << loadedWith(u"browse"_s, u"browse="_s);
        QTest::newRow("LF only") << (format2.join(u'\n') + u'\n').toUtf8() << ReadError::None
                                 << format2Loaded;
        // The mark must be dropped before the header is compared, or the first line would not
        // match.
        QTest::newRow("byte-order mark")
            << "\xEF\xBB\xBF" + crlf(format2) << ReadError::None << format2Loaded;
        // The two UTF-8 bytes of ü are replaced by the single byte FC, which is not valid UTF-8.
        // The reader must then fall back to Windows-1252, where FC is ü.
        QTest::newRow("Windows-1252")
            << crlf(with(7, u"/m/M\u00fcller.mp3"_s)).replace("\xC3\xBC", "\xFC") << ReadError::None
            << loadedWith(u"paths"_s, u"paths=/m/Müller.mp3|rel, x.mp3"_s);
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ReadError, error);
        QFETCH(QStringList, expected);
        const SetupFormat::ReadResult result = readSetup(bytes);
        QCOMPARE(result.error, error);
        // A reason comes with BadFormat and with no other outcome: Empty, Newer and None must
        // leave it empty.
        QCOMPARE(result.reason.isEmpty(), error != ReadError::BadFormat);
        if (error == ReadError::None)
            QCOMPARE(describe(result.data), expected);
    }

    // The reason has to quote the offending value, checked for a count that is too large for the
    // file and for one that is no number. Passing the reason to QVERIFY2 prints it on failure.
    void badFormatSaysWhatIsWrong()
    {
        const auto r = readSetup(crlf(with(6, u"NumTracks=25"_s)));
        QVERIFY2(r.reason.contains(u"25"_s), qPrintable(r.reason));
        const auto c = readSetup(crlf(with(6, u"NumTracks=lots"_s)));
        QVERIFY2(c.reason.contains(u"lots"_s), qPrintable(c.reason));
    }

    // Compares the complete output, including the order of sections, the blank lines, CRLF after
    // the last line and UTF-8 for non-ASCII names. The fractional inputs also fix the rounding:
    // 2.5 is written as 2, and -3,5, with a decimal comma, as -4.
    void writeIsByteExact()
    {
        SetupFormat::Values v;
        v.paths = {u"/m/a.mp3"_s, u"Grüße, x=y.mp3"_s};
        v.settings = {.cross = u"3"_s,
                      .jingle = u"3"_s,
                      .fadeUp = u"2.5"_s,
                      .gain = u"-3,5"_s,
                      .browsePath = u"/home/u/"_s,
                      .text1 = u"Und jetzt kommt"_s,
                      .text2 = u"mit dem super Titel"_s};
        const SetupFormat::WriteResult r = SetupFormat::write(v);
        QVERIFY(r.badField.isEmpty());
        // The literal is split after \x9F because a hex escape takes in every hex digit that
        // follows, so the "e" of Grüße would become part of it.
        QCOMPARE(r.bytes, "[Vandrel Set File]\r\nVDLVers=2\r\nVersion=1.1.0\r\n\r\n"
                          "[Playlist]\r\nNumTracks=2\r\n/m/a.mp3\r\nGr\xC3\xBC\xC3\x9F"
                          "e, x=y.mp3\r\n\r\n[Jingles]\r\n\r\n[Settings]\r\n"
                          "CrossFadeTime=3\r\nStartNextTime=3\r\nFadeUpTime=2\r\n"
                          "GainReduction=-4\r\nCurrentBrowsePath=/home/u/\r\n\r\n[Texts]\r\n"
                          "TextHereComes=Und jetzt kommt\r\n"
                          "TextWithTheGreatSong=mit dem super Titel\r\n"_ba);
    }

    void voiceLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("voice"); // null: no voice line read, the default voice
        QTest::newRow("none") << format2 << QString();
        QTest::newRow("after the last line") << format2 + QStringList{u"Voice=ru"_s} << u"ru"_s;
        QTest::newRow("among unknown keys")
            << format2 + QStringList{u"Crossfade=1"_s, u"Voice=el"_s, u"NoAnnounce=1"_s, u"x"_s}
            << u"el"_s;
        // Format 1 is two lines shorter, so the search for the voice line must begin after that
        // format's own last phrase.
        QStringList format1 = format2;
        format1[1] = u"VDLVers=1"_s;
        format1.removeAt(16);
        format1.removeAt(2);
        QTest::newRow("format 1") << format1 + QStringList{u"Voice=ja"_s} << u"ja"_s;
        QTest::newRow("empty value") << format2 + QStringList{u"Voice="_s} << u""_s;
        QTest::newRow("a phrase that looks like one")
            << with(21, u"TextWithTheGreatSong=Voice=ru"_s) << QString();
    }
    void voiceLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, voice);
        const SetupFormat::ReadResult r = readSetup(crlf(lines));
        QCOMPARE(r.error, ReadError::None);
        // readSetup passes the marker as the voice, so this also proves that a file without the
        // line resets the voice to the default instead of keeping the passed one.
        QCOMPARE(r.data.settings.voice, voice.isNull() ? QString(SettingsDefaults::voice) : voice);
        // The line changes nothing else.
        QCOMPARE(describe(r.data), describe(readSetup(crlf(lines.mid(0, 21))).data));
    }

    // Without the line, or with the default voice, the bytes are what the format alone writes.
    void voiceRoundTripsByteForByte_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no voice") << QString() << crlf(format2);
        QTest::newRow("default voice") << u"de"_s << crlf(format2);
        QTest::newRow("another voice") << u"ru"_s << crlf(format2 + QStringList{u"Voice=ru"_s});
    }
    void voiceRoundTripsByteForByte()
    {
        QFETCH(QString, voice);
        QFETCH(QByteArray, bytes);
        const SetupFormat::Values v{.paths = {u"/m/a.mp3"_s, u"rel, x.mp3"_s},
                                    .settings = {.cross = u"4"_s,
                                                 .jingle = u"5"_s,
                                                 .fadeUp = u"2"_s,
                                                 .gain = u"-7"_s,
                                                 .browsePath = u"/home/u/Music"_s,
                                                 .text1 = u"Hier ist"_s,
                                                 .text2 = u"mit"_s,
                                                 .voice = voice}};
        QCOMPARE(SetupFormat::write(v).bytes, bytes);
        const SetupFormat::ReadResult again = readSetup(bytes);
        QCOMPARE(describe(again.data), format2Loaded);
        // describe() does not show the voice, so this second write is the check that it survived:
        // "ru" must bring its line back, and the default must still produce none.
        QCOMPARE(SetupFormat::write(again.data).bytes, bytes);
    }

    // Lines after the format's last one: each only when not the default, read by their keys.
    void showLines_data()
    {
        QTest::addColumn<bool>("crossfade");
        QTest::addColumn<QStringList>("jingles");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("nothing on: no lines") << false << QStringList() << QList<int>() << ""_ba;
        QTest::newRow("crossfade") << true << QStringList() << QList<int>() << "Crossfade=1\r\n"_ba;
        // The second jingle looks like a key line on purpose. The count of 2 claims the next two
        // lines as jingles, so it must come back as a path and must not mark any track.
        QTest::newRow("jingles") << false << QStringList{u"/j/a.wav"_s, u"NoAnnounce=0"_s}
                                 << QList<int>()
                                 << "JingleCount=2\r\n/j/a.wav\r\nNoAnnounce=0\r\n"_ba;
        // Marks are positions in the playlist counted from 0, so 0 and 1 are the two tracks that
        // showLines() sets up.
        QTest::newRow("marks") << false << QStringList() << QList<int>{0, 1}
                               << "NoAnnounce=0,1\r\n"_ba;
        QTest::newRow("all, in order")
            << true << QStringList{u"/j/a.wav"_s} << QList<int>{1}
            << "Crossfade=1\r\nJingleCount=1\r\n/j/a.wav\r\nNoAnnounce=1\r\n"_ba;
    }

    void showLines()
    {
        QFETCH(bool, crossfade);
        QFETCH(QStringList, jingles);
        QFETCH(QList<int>, marks);
        QFETCH(QByteArray, tail);
        SetupFormat::Values v;
        v.paths = {u"/m/a.mp3"_s, u"/m/b.mp3"_s};
        v.settings.cross = v.settings.jingle = u"3"_s;
        v.settings.fadeUp = u"1"_s;
        v.settings.gain = u"13"_s;
        v.settings.text1.clear();
        v.settings.text2 = u"mit"_s;
        v.settings.crossfade = crossfade;
        v.jingles = jingles;
        v.noAnnounce = marks;
        const QByteArray bytes = SetupFormat::write(v).bytes;
        // Including the last phrase in the comparison proves that the tail follows it directly,
        // with no blank or unexpected line between.
        QVERIFY(bytes.endsWith(QByteArray("TextWithTheGreatSong=mit\r\n" + tail)));
        const SetupFormat::ReadResult r = readSetup(bytes);
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.data.paths, v.paths);
        QCOMPARE(r.data.settings.text2, u"mit"_s);
        QCOMPARE(r.data.settings.crossfade, crossfade);
        QCOMPARE(r.data.jingles, jingles);
        QCOMPARE(r.data.noAnnounce, marks);
        // Written again from what was read: the same bytes.
        v.settings.crossfade = r.data.settings.crossfade;
        v.jingles = r.data.jingles;
        v.noAnnounce = r.data.noAnnounce;
        QCOMPARE(SetupFormat::write(v).bytes, bytes);
    }

    void showLinesReadByKey_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("crossfade");
        QTest::addColumn<QStringList>("jingles");
        QTest::addColumn<QList<int>>("marks");
        QTest::newRow("none: the defaults") << ""_ba << false << QStringList() << QList<int>();
        // Unknown lines are passed over wherever they stand; they neither stop the search nor
        // count as errors.
        QTest::newRow("unknown keys before and between")
            << "Voice=de\r\nLater=1\r\nCrossfade=1\r\nOther\r\nNoAnnounce=1\r\n"_ba << true
            << QStringList() << QList<int>{1};
        QTest::newRow("crossfade off")
            << "Crossfade=0\r\n"_ba << false << QStringList() << QList<int>();
        // Unlike the track count, a jingle count that runs past the end is no error: the one line
        // that is there is taken. A count that is no number gives no jingles at all.
        QTest::newRow("count beyond the file's end") << "JingleCount=5\r\n/j/a.wav\r\n"_ba << false
                                                     << QStringList{u"/j/a.wav"_s} << QList<int>();
        QTest::newRow("count not a number")
            << "JingleCount=x\r\n/j/a.wav\r\n"_ba << false << QStringList() << QList<int>();
        // The playlist has two tracks, so of 1, 7, -1, x, 0, 1 the values 7 and -1 are out of
        // range, x is no number and the second 1 is a repeat. What is left is sorted to 0, 1.
        QTest::newRow("marks outside the list, twice, unsorted, junk")
            << "NoAnnounce=1,7,-1,x,0,1\r\n"_ba << false << QStringList() << QList<int>{0, 1};
    }

    void showLinesReadByKey()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, crossfade);
        QFETCH(QStringList, jingles);
        QFETCH(QList<int>, marks);
        const SetupFormat::ReadResult r = readSetup(crlf(format2) + tail);
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(describe(r.data), format2Loaded);
        QCOMPARE(r.data.settings.crossfade, crossfade);
        QCOMPARE(r.data.jingles, jingles);
        QCOMPARE(r.data.noAnnounce, marks);
    }

    // Level tracks, the loudness target and the voice level: a line each after the format's
    // own, only when not the default, so that a setup of defaults stays the format alone.
    void levelLines_data()
    {
        QTest::addColumn<bool>("level");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("voiceLevel");
        QTest::addColumn<bool>("crossfade");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("defaults: no lines") << false << u"-18"_s << u"0"_s << false << ""_ba;
        // "-18,0" and "-0" differ from the defaults as text but not as numbers. Whether a line is
        // written must depend on the number, or these would add two needless lines.
        QTest::newRow("the defaults written otherwise")
            << false << u"-18,0"_s << u"-0"_s << false << ""_ba;
        QTest::newRow("level tracks")
            << true << u"-18"_s << u"0"_s << false << "LevelTracks=1\r\n"_ba;
        QTest::newRow("loudness target with a comma")
            << false << u"-16,5"_s << u"0"_s << false << "LoudnessTarget=-16.5\r\n"_ba;
        QTest::newRow("voice level")
            << false << u"-18"_s << u"-3"_s << false << "VoiceLevel=-3\r\n"_ba;
        QTest::newRow("all, after the show's lines")
            << true << u"-23"_s << u"2.5"_s << true
            << "Crossfade=1\r\nLevelTracks=1\r\nLoudnessTarget=-23\r\nVoiceLevel=2.5\r\n"_ba;
    }
    void levelLines()
    {
        QFETCH(bool, level);
        QFETCH(QString, target);
        QFETCH(QString, voiceLevel);
        QFETCH(bool, crossfade);
        QFETCH(QByteArray, tail);
        SetupFormat::Values v{.paths = {u"/m/a.mp3"_s, u"rel, x.mp3"_s},
                              .settings = {.cross = u"4"_s,
                                           .jingle = u"5"_s,
                                           .fadeUp = u"2"_s,
                                           .gain = u"-7"_s,
                                           .browsePath = u"/home/u/Music"_s,
                                           .text1 = u"Hier ist"_s,
                                           .text2 = u"mit"_s}};
        v.settings.crossfade = crossfade;
        v.settings.levelTracks = level;
        v.settings.loudnessTarget = target;
        v.settings.voiceLevel = voiceLevel;
        const QByteArray bytes = SetupFormat::write(v).bytes;
        QCOMPARE(bytes, crlf(format2) + tail);

        const SetupFormat::ReadResult r = readSetup(bytes);
        QCOMPARE(r.error, ReadError::None);
        // What write puts out must be acceptable to read, so no line of it may be refused.
        QVERIFY(r.refused.isEmpty());
        QCOMPARE(describe(r.data), format2Loaded);
        const SettingsValues& s = r.data.settings;
        QCOMPARE(s.levelTracks, level);
        // Compared as parsed numbers because the spelling may change on the way: "-16,5" is
        // written as -16.5, and "-0" writes no line and comes back as the default.
        QCOMPARE(SettingsNumbers::parse(s.loudnessTarget), SettingsNumbers::parse(target));
        QCOMPARE(SettingsNumbers::parse(s.voiceLevel), SettingsNumbers::parse(voiceLevel));
        QCOMPARE(SetupFormat::write(r.data).bytes, bytes);
    }

    void levelLinesReadByKey_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("level");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("voiceLevel");
        QTest::addColumn<QStringList>("refused");
        const QStringList none;
        // The end of the refusal message; each row puts the quoted line in front of it. Tying the
        // wording down here means a changed message, range or default has to be changed in these
        // strings too.
        const QString target = u"is no number from -23 to -14; the loudness target (LUFS) "
                               "stays at -18."_s;
        const QString voice = u"is no number from -20 to 20; the voice level (dB) stays at 0."_s;
        QTest::newRow("none: the defaults") << ""_ba << false << u"-18"_s << u"0"_s << none;
        QTest::newRow("among other keys, in any order")
            << "VoiceLevel=4\r\nVoice=de\r\nLoudnessTarget=-20\r\nLater=1\r\nLevelTracks=1\r\n"_ba
            << true << u"-20"_s << u"4"_s << none;
        // A number is accepted with blanks around it and comes back in one spelling, so " -16,5 "
        // is read as "-16.5". The voice level of -20 is the lower end of its range and still
        // counts as inside.
        QTest::newRow("level tracks off, blanks around numbers")
            << "LevelTracks=0\r\nLoudnessTarget= -16,5 \r\nVoiceLevel=-20\r\n"_ba << false
            << u"-16.5"_s << u"-20"_s << none;
        QTest::newRow("level tracks neither 0 nor 1")
            << "LevelTracks=yes\r\n"_ba << false << u"-18"_s << u"0"_s
            << QStringList{u"\"LevelTracks=yes\" is neither 0 nor 1; level tracks stays off."_s};
        QTest::newRow("loudness target no number")
            << "LoudnessTarget=loud\r\n"_ba << false << u"-18"_s << u"0"_s
            << QStringList{u"\"LoudnessTarget=loud\" "_s + target};
        // Each refused line gets its own message, in file order, even when the key is repeated,
        // and the target keeps its default.
        QTest::newRow("loudness target outside its range, then empty")
            << "LoudnessTarget=-30\r\nLoudnessTarget=\r\n"_ba << false << u"-18"_s << u"0"_s
            << QStringList{u"\"LoudnessTarget=-30\" "_s + target,
                           u"\"LoudnessTarget=\" "_s + target};
        // 1.125 lies within the range but has three decimals, and 1e3 uses an exponent; both
        // spellings are refused. The good LevelTracks line between them must still take effect.
        QTest::newRow("voice level finer than hundredths, then an exponent")
            << "VoiceLevel=1.125\r\nLevelTracks=1\r\nVoiceLevel=1e3\r\n"_ba << true << u"-18"_s
            << u"0"_s
            << QStringList{u"\"VoiceLevel=1.125\" "_s + voice, u"\"VoiceLevel=1e3\" "_s + voice};
    }
    void levelLinesReadByKey()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, level);
        QFETCH(QString, target);
        QFETCH(QString, voiceLevel);
        QFETCH(QStringList, refused);
        const SetupFormat::ReadResult r = readSetup(crlf(format2) + tail);
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.refused, refused);
        QCOMPARE(describe(r.data), format2Loaded);
        QCOMPARE(r.data.settings.levelTracks, level);
        QCOMPARE(r.data.settings.loudnessTarget, target);
        QCOMPARE(r.data.settings.voiceLevel, voiceLevel);
    }

    void emptyPlaylistWritesCountZero()
    {
        SetupFormat::Values v;
        v.settings.cross = v.settings.jingle = v.settings.fadeUp = v.settings.gain = u"1"_s;
        const QByteArray bytes = SetupFormat::write(v).bytes;
        QVERIFY(bytes.contains("[Playlist]\r\nNumTracks=0\r\n\r\n[Jingles]\r\n"));
        // The 21 lines of a two-track setup less its two path lines. The count also shows that
        // empty phrases keep their lines and that untouched defaults add none.
        QCOMPARE(bytes.count("\r\n"), 19);
        const auto r = readSetup(bytes);
        QCOMPARE(r.error, ReadError::None);
        QVERIFY(r.data.paths.isEmpty());
    }

    void badNumberIsNamed_data()
    {
        QTest::addColumn<QString>("cross");
        QTest::addColumn<QString>("jingle");
        QTest::addColumn<QString>("fadeUp");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty fade-up")
            << u"3"_s << u"3"_s << QString() << u"13"_s << u"fade up time (sec)"_s;
        QTest::newRow("gain not a number")
            << u"3"_s << u"3"_s << u"1"_s << u"loud"_s << u"gain reduction while speaking (dB)"_s;
        // 2147483648 is one above the largest signed 32-bit number. The last row takes both ends
        // of that range, 2147483647 and -2147483648, and must pass.
        QTest::newRow("beyond 32 bits")
            << u"2147483648"_s << u"3"_s << u"1"_s << u"13"_s << u"crossfade time (sec)"_s;
        // Two fields are bad here; the one that comes first in the file's order, the jingle time,
        // is reported.
        QTest::newRow("first bad field is named")
            << u"3"_s << u"x"_s << u"y"_s << u"13"_s
            << u"start next after jingle running for... (sec)"_s;
        QTest::newRow("largest value passes")
            << u"2147483647"_s << u"-2147483648"_s << u"1"_s << u"13"_s << QString();
    }
    void badNumberIsNamed()
    {
        SetupFormat::Values v;
        QFETCH(QString, field);
        QFETCH(QString, cross);
        QFETCH(QString, jingle);
        QFETCH(QString, fadeUp);
        QFETCH(QString, gain);
        v.settings.cross = cross;
        v.settings.jingle = jingle;
        v.settings.fadeUp = fadeUp;
        v.settings.gain = gain;
        const SetupFormat::WriteResult r = SetupFormat::write(v);
        QCOMPARE(r.badField, field);
        // Bytes come out exactly when no field is named, so a setup with a bad number never yields
        // a partly written file.
        QCOMPARE(r.bytes.isEmpty(), !field.isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::newRow("defaults") << QStringList{u"/m/A - B.mp3"_s} << QString()
                                  << u"Und jetzt kommt"_s << u"mit dem super Titel"_s;
        QTest::newRow("commas, equals, blanks") << QStringList{u"  /m/a,b=c.mp3 "_s, u"x=y"_s}
                                                << u" /a=b, c/ "_s << u"  a = b"_s << u"=,="_s;
        QTest::newRow("non-ASCII")
            << QStringList{u"/Müsik/日本 😀.mp3"_s} << u"/Müsik/"_s << u"Grüße"_s << u"– ß €"_s;
        // The count decides how many lines are tracks, so empty lines among them must come back as
        // empty paths and not be mistaken for the blank line that ends the section.
        QTest::newRow("empty paths and texts") << QStringList{QString(), QString(), u"/m/a.mp3"_s}
                                               << QString() << QString() << QString();
        // Paths, folder and phrases are taken by place, so texts that look like section names or
        // keys must come back as plain text.
        QTest::newRow("lines that look like keys")
            << QStringList{u"[Jingles]"_s, u"NumTracks=9"_s} << u"[Texts]"_s << u"VDLVers=9"_s
            << u"Version=9"_s;
    }
    void roundTrip()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, browse);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        SetupFormat::Values v{.paths = paths,
                              .settings = {.cross = u"3"_s,
                                           .jingle = u"-4"_s,
                                           .fadeUp = u"1.5"_s,
                                           .gain = u"13"_s,
                                           .browsePath = browse,
                                           .text1 = text1,
                                           .text2 = text2,
                                           .voice = {}}};
        const SetupFormat::ReadResult r = readSetup(SetupFormat::write(v).bytes);
        QCOMPARE(r.error, ReadError::None);
        // The expected value is adjusted to what the file can hold: 1.5 lies halfway between 1 and
        // 2 and goes to the even 2. Without this line the comparison would fail on the rounding.
        v.settings.fadeUp = u"2"_s; // whole numbers are written, a half to even
        QCOMPARE(describe(r.data), describe(v));
    }

    // The track count check must still accept a list of maxEntries paths, both when writing and
    // when reading. The numbered names make a lost or swapped entry show in the direct comparison
    // of the lists.
    void fullPlaylistRoundTrips()
    {
        SetupFormat::Values v;
        v.settings.cross = v.settings.jingle = v.settings.fadeUp = v.settings.gain = u"1"_s;
        for (int k = 0; k < maxEntries; ++k)
            v.paths.append(u"/m/%1.mp3"_s.arg(k));
        const SetupFormat::ReadResult r = readSetup(SetupFormat::write(v).bytes);
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.data.paths, v.paths);
    }
};

// Runs the tests with a core application only, as nothing here needs a display. The .moc include
// after it is required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSetupFormat)
#include "tst_setupformat.moc"
