/*
 * Checks the announcement's part of a setup file in both directions. The round trip writes
 * settings, compares the whole file with the format's own lines plus an expected tail, reads it
 * over settings that are off their defaults and writes it again. The by-key test puts hand-made
 * tails behind the same head and checks which values are taken, and what is told about those
 * refused. A last test calls the station ID interval's parser alone. describe(), current() and the
 * shared head format2 serve the first two tests.
 */
#include "SetupLines.h"
#include "settings/SetupFormat.h"

#include <QTest>

using namespace Qt::StringLiterals;
using SetupFormat::ReadError;

// The announcement's lines of a setup file: its templates, the rules for when to speak and the
// speech command, each after the format's own lines and only when not default.

static const QStringList format2 = defaultSetupLines({u"/m/a.mp3"_s}, u"/home/u/Music"_s);

// Gives the settings the same entry and browse folder that format2 was built with; with others the
// head of the written file would not match. The browse folder of the settings passed in is
// overwritten.
static SetupFormat::Values setup(const SettingsValues& settings = {})
{
    SetupFormat::Values v{.paths = {u"/m/a.mp3"_s}, .settings = settings};
    v.settings.browsePath = u"/home/u/Music"_s;
    return v;
}

// What the announcement's settings hold, one "name=value" a line, so that a failed comparison
// shows them all.
static QStringList describe(const SettingsValues& s)
{
    // Holds the announcement's fields and the recording's, and leaves out the on/off values
    // crossfade, asRunLog and notify, which the round trip compares one by one. The "name="
    // prefixes are what with() further down searches for.
    return {u"templates=" + s.templates.join(u'|'),
            u"random="_s + (s.templatesRandom ? u"yes"_s : u"no"_s),
            u"every=" + s.announceEvery,
            u"timeCall=" + s.timeCall,
            u"stationId=" + s.stationId,
            u"stationIdEvery=" + s.stationIdEvery,
            u"command=" + s.speechCommand,
            u"record=" + s.recordFolder,
            u"format=" + s.recordFormat};
}

// Values that differ from the defaults in every announcement field, to read a file over.
static SettingsValues current()
{
    // read() gets these as the settings in force. A field it failed to reset would come back as
    // "old", "7" or "flac" instead of the default or the file's value.
    SettingsValues s;
    s.templates = {u"old"_s};
    s.templatesRandom = true;
    s.announceEvery = u"7"_s;
    s.timeCall = u"old {time}"_s;
    s.stationId = u"old"_s;
    s.stationIdEvery = u"9"_s;
    s.speechCommand = u"old {text}"_s;
    s.recordFolder = u"/old"_s;
    s.recordFormat = u"flac"_s;
    return s;
}

class TestSetupAnnouncement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Written after the format's lines in this order, read back to the same settings and
    // written again to the same bytes.
    void roundTrip_data()
    {
        QTest::addColumn<SettingsValues>("settings");
        QTest::addColumn<QByteArray>("tail");
        SettingsValues s;
        // A row keeps a copy of s, so changing s afterwards leaves the earlier rows alone.
        QTest::newRow("defaults: the format alone") << s << QByteArray();
        // Trimmed this is "1", the default, so no line is written for it.
        s.announceEvery = u" 1 "_s;
        QTest::newRow("every track written otherwise") << s << QByteArray();
        s = {};
        // The count tells the reader how many of the next lines are templates, so a template may
        // look like a key, begin with blanks or be empty. Here 3 is followed by three lines, the
        // last of them just CR LF.
        s.templates = {u"Und jetzt kommt {artist}[ vom Album {album}] mit {title}"_s,
                       u"  {{{title}}} = TemplateCount=3"_s, QString()};
        QTest::newRow("templates, as written")
            << s
            << "TemplateCount=3\r\nUnd jetzt kommt {artist}[ vom Album {album}] mit {title}\r\n"
               "  {{{title}}} = TemplateCount=3\r\n\r\n"_ba;
        s = {};
        s.templates = {u"{artist}"_s};
        s.templatesRandom = true;
        QTest::newRow("at random")
            << s << "TemplateCount=1\r\n{artist}\r\nTemplateOrder=random\r\n"_ba;
        s = {};
        // The highest value taken; the by-key test has 100 refused.
        s.announceEvery = u"99"_s;
        QTest::newRow("every 99th track") << s << "AnnounceEvery=99\r\n"_ba;
        s = {};
        s.timeCall = u"Es ist {time}"_s;
        s.stationId = u"/j/Station ID.mp3"_s;
        s.stationIdEvery = u"30m"_s;
        QTest::newRow("time call, station ID by minutes")
            << s
            << "TimeCall=Es ist {time}\r\nStationId=/j/Station ID.mp3\r\nStationIdEvery=30m\r\n"_ba;
        s = {};
        // The value is all that follows the first "=", so the outer blanks and the second "=" come
        // back unchanged.
        s.stationId = u" Hier ist Radio = Vandrel "_s;
        s.stationIdEvery = u"4"_s;
        QTest::newRow("spoken station ID by tracks")
            << s << "StationId= Hier ist Radio = Vandrel \r\nStationIdEvery=4\r\n"_ba;
        s = {};
        // Quotes and braces are written without any escaping.
        s.speechCommand = u"espeak-ng -v {voice} -w {out} \"{text}\""_s;
        QTest::newRow("speech command")
            << s << "SpeechCommand=espeak-ng -v {voice} -w {out} \"{text}\"\r\n"_ba;
        s = {};
        s.recordFolder = u" /home/u/Shows = aired "_s;
        QTest::newRow("record folder, as written")
            << s << "RecordFolder= /home/u/Shows = aired \r\n"_ba;
        // s is not reset from here to the notification row: the later rows each add one key to
        // this one, which fixes the order of the whole tail.
        s.recordFolder.clear();
        s.speechCommand = u"espeak-ng -v {voice} -w {out} \"{text}\""_s;
        s.templates = {u"a"_s, u"b"_s};
        s.templatesRandom = true;
        s.announceEvery = u"2"_s;
        s.timeCall = u"{time}"_s;
        s.stationId = u"ID"_s;
        s.stationIdEvery = u"999m"_s;
        // Belongs to another group of settings and is written before the templates.
        s.crossfade = true;
        s.recordFolder = u"/r"_s;
        QTest::newRow("all, after the show's lines")
            << s
            << "Crossfade=1\r\nTemplateCount=2\r\na\r\nb\r\nTemplateOrder=random\r\n"
               "AnnounceEvery=2\r\nTimeCall={time}\r\nStationId=ID\r\nStationIdEvery=999m\r\n"
               "SpeechCommand=espeak-ng -v {voice} -w {out} \"{text}\"\r\nRecordFolder=/r\r\n"_ba;
        s.asRunLog = true;
        QTest::newRow("the as-run log last")
            << s
            << "Crossfade=1\r\nTemplateCount=2\r\na\r\nb\r\nTemplateOrder=random\r\n"
               "AnnounceEvery=2\r\nTimeCall={time}\r\nStationId=ID\r\nStationIdEvery=999m\r\n"
               "SpeechCommand=espeak-ng -v {voice} -w {out} \"{text}\"\r\nRecordFolder=/r\r\n"
               "AsRunLog=1\r\n"_ba;
        s.recordFormat = u"flac"_s;
        QTest::newRow("the recording's format after the as-run log")
            << s
            << "Crossfade=1\r\nTemplateCount=2\r\na\r\nb\r\nTemplateOrder=random\r\n"
               "AnnounceEvery=2\r\nTimeCall={time}\r\nStationId=ID\r\nStationIdEvery=999m\r\n"
               "SpeechCommand=espeak-ng -v {voice} -w {out} \"{text}\"\r\nRecordFolder=/r\r\n"
               "AsRunLog=1\r\nRecordFormat=flac\r\n"_ba;
        s.notify = true;
        QTest::newRow("the notification after the recording's format")
            << s
            << "Crossfade=1\r\nTemplateCount=2\r\na\r\nb\r\nTemplateOrder=random\r\n"
               "AnnounceEvery=2\r\nTimeCall={time}\r\nStationId=ID\r\nStationIdEvery=999m\r\n"
               "SpeechCommand=espeak-ng -v {voice} -w {out} \"{text}\"\r\nRecordFolder=/r\r\n"
               "AsRunLog=1\r\nRecordFormat=flac\r\nNotify=1\r\n"_ba;
        s = {};
        s.recordFormat = u"flac"_s;
        QTest::newRow("recorded as FLAC") << s << "RecordFormat=flac\r\n"_ba;
        s = {};
        s.notify = true;
        QTest::newRow("notification alone") << s << "Notify=1\r\n"_ba;
    }
    void roundTrip()
    {
        QFETCH(SettingsValues, settings);
        QFETCH(QByteArray, tail);
        const QByteArray bytes = SetupFormat::write(setup(settings)).bytes;
        // Comparing the whole file also shows a line written for a value that is still the
        // default.
        QCOMPARE(bytes, crlf(format2) + tail);

        // Reading over current() shows that a value without a line goes back to its default.
        const SetupFormat::ReadResult r = SetupFormat::read(bytes, current());
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.refused, QStringList());
        SettingsValues expected = settings;
        // Of the settings compared, the interval is the one not kept as typed: " 1 " leaves no
        // line and comes back as the default "1".
        expected.announceEvery = expected.announceEvery.trimmed();
        QCOMPARE(describe(r.data.settings), describe(expected));
        QCOMPARE(r.data.settings.crossfade, settings.crossfade);
        QCOMPARE(r.data.settings.asRunLog, settings.asRunLog);
        QCOMPARE(r.data.settings.notify, settings.notify);
        // A second writing from the values read must not drift from the first.
        QCOMPARE(SetupFormat::write(r.data).bytes, bytes);
    }

    // Read by key among others; a value that cannot be taken keeps the default and is told.
    void readByKey_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("refused");
        const QStringList defaults = describe(SettingsValues());
        // Gives the default description with one field exchanged. The "=" belongs to the prefix,
        // so "stationId" does not also hit "stationIdEvery".
        auto with = [&defaults](const QString& name, const QString& value) {
            QStringList out = defaults;
            for (QString& l : out) {
                if (l.startsWith(name + u'='))
                    l = name + u'=' + value;
            }
            return out;
        };
        const QStringList none;
        // Expected ends of messages, valid as long as no line before has set the value: they name
        // the default as what stays.
        const QString every = u"is no whole number from 1 to 99; every 1. track stays announced."_s;
        const QString interval = u"is no number of tracks from 1 to 999, nor of minutes with an "
                                 "\"m\" after it (\"30m\"); the station ID stays never."_s;

        QTest::newRow("none: the defaults") << QByteArray() << defaults << none;
        // Two more fields are filled in by text replacement, which works because both are empty by
        // default and their lines end at the "=".
        QTest::newRow("among unknown keys, in any order")
            << "SpeechCommand=say {text}\r\nLater=1\r\nStationIdEvery= 12 \r\nVoice=de\r\n"
               "StationId=ID\r\n"_ba
            << with(u"command"_s, u"say {text}"_s)
                   .replaceInStrings(u"stationIdEvery="_s, u"stationIdEvery=12"_s)
                   .replaceInStrings(u"stationId="_s, u"stationId=ID"_s)
            << none;
        // A count of 5 with one line left takes that one line and tells nothing.
        QTest::newRow("template count beyond the file's end")
            << "TemplateCount=5\r\n{title}\r\n"_ba << with(u"templates"_s, u"{title}"_s) << none;
        // Without a usable count no line is taken as a template; "{title}" is then passed over
        // like an unknown line.
        QTest::newRow("template count not a number")
            << "TemplateCount=x\r\n{title}\r\n"_ba << defaults << none;
        // The counted line becomes the template, so the interval stays at its default.
        QTest::newRow("template lines are not keys")
            << "TemplateCount=1\r\nAnnounceEvery=3\r\n"_ba
            << with(u"templates"_s, u"AnnounceEvery=3"_s) << none;
        QTest::newRow("an unknown placeholder is taken as written")
            << "TemplateCount=1\r\n{artst} [\r\n"_ba << with(u"templates"_s, u"{artst} ["_s)
            << none;
        QTest::newRow("time call ends after its key") << "TimeCall=\r\n"_ba << defaults << none;
        QTest::newRow("station ID by minutes, blanks around")
            << "StationIdEvery= 5m \r\n"_ba << with(u"stationIdEvery"_s, u"5m"_s) << none;
        // A refusal quotes the line and says what stays in force.
        QTest::newRow("template order neither")
            << "TemplateOrder=shuffle\r\n"_ba << defaults
            << QStringList{u"\"TemplateOrder=shuffle\" is not \"random\"; the templates stay "
                           "used in turn."_s};
        QTest::newRow("every 0th, 100th, 2.5th, no number")
            << "AnnounceEvery=0\r\nAnnounceEvery=100\r\nAnnounceEvery=2.5\r\nAnnounceEvery=x\r\n"_ba
            << defaults
            << QStringList{u"\"AnnounceEvery=0\" "_s + every, u"\"AnnounceEvery=100\" "_s + every,
                           u"\"AnnounceEvery=2.5\" "_s + every, u"\"AnnounceEvery=x\" "_s + every};
        // What stays is the last value taken from the file, here 3, and not the default.
        QTest::newRow("a good one, then a bad one, keeps the good one")
            << "AnnounceEvery=3\r\nAnnounceEvery=\r\n"_ba << with(u"every"_s, u"3"_s)
            << QStringList{u"\"AnnounceEvery=\" is no whole number from 1 to 99; every 3. track "
                           "stays announced."_s};
        // Zero, a unit without a number, a spelled-out unit, one above the limit of 999 and a
        // negative number.
        QTest::newRow("station ID intervals that are neither")
            << "StationIdEvery=0\r\nStationIdEvery=m\r\nStationIdEvery=5 min\r\n"
               "StationIdEvery=1000m\r\nStationIdEvery=-3\r\n"_ba
            << defaults
            << QStringList{u"\"StationIdEvery=0\" "_s + interval,
                           u"\"StationIdEvery=m\" "_s + interval,
                           u"\"StationIdEvery=5 min\" "_s + interval,
                           u"\"StationIdEvery=1000m\" "_s + interval,
                           u"\"StationIdEvery=-3\" "_s + interval};
        QTest::newRow("recording format, blanks around")
            << "RecordFormat= flac \r\n"_ba << with(u"format"_s, u"flac"_s) << none;
        QTest::newRow("recording format written as the default")
            << "RecordFormat=ogg\r\n"_ba << defaults << none;
        // Upper case is refused. The first line was taken, so both messages name FLAC as what
        // stays.
        QTest::newRow("recording format neither")
            << "RecordFormat=flac\r\nRecordFormat=FLAC\r\nRecordFormat=wav\r\n"_ba
            << with(u"format"_s, u"flac"_s)
            << QStringList{u"\"RecordFormat=FLAC\" is neither \"ogg\" nor \"flac\"; the show is "
                           "recorded as FLAC."_s,
                           u"\"RecordFormat=wav\" is neither \"ogg\" nor \"flac\"; the show is "
                           "recorded as FLAC."_s};
        // The kept "20m" is worded as "every 20 minutes" in the message.
        QTest::newRow("a refused interval names the one kept")
            << "StationIdEvery=20m\r\nStationIdEvery=x\r\n"_ba
            << with(u"stationIdEvery"_s, u"20m"_s)
            << QStringList{u"\"StationIdEvery=x\" is no number of tracks from 1 to 999, nor of "
                           "minutes with an \"m\" after it (\"30m\"); the station ID stays every "
                           "20 minutes."_s};
    }
    void readByKey()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, refused);
        // The file's values replace those in force: a missing line is the default.
        const SetupFormat::ReadResult r = SetupFormat::read(crlf(format2) + tail, current());
        // Refused values are no read error: the rest of the file is still loaded.
        QCOMPARE(r.error, ReadError::None);
        QCOMPARE(r.refused, refused);
        QCOMPARE(describe(r.data.settings), expected);
        QCOMPARE(r.data.paths, QStringList{u"/m/a.mp3"_s});
        // The head's last line, right before the tail, is still read as its own key.
        QCOMPARE(r.data.settings.text2, u"mit dem super Titel"_s);
    }

    void stationIdEvery_data()
    {
        QTest::addColumn<QString>("text");
        // A null text marks a refusal, while an empty one is the accepted "never".
        QTest::addColumn<QString>("stored"); // null: refused
        QTest::newRow("empty: never") << QString() << u""_s;
        QTest::newRow("blanks: never") << u"  "_s << u""_s;
        QTest::newRow("tracks") << u"1"_s << u"1"_s;
        QTest::newRow("minutes") << u"999m"_s << u"999m"_s;
        // The accepted text is rewritten, so 05 is stored as 5.
        QTest::newRow("leading zero") << u"05"_s << u"5"_s;
        QTest::newRow("capital M") << u"5M"_s << QString();
        QTest::newRow("decimal") << u"1.5m"_s << QString();
        QTest::newRow("hours") << u"1h"_s << QString();
    }
    void stationIdEvery()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const auto every = SetupFormat::stationIdEvery(text);
        QCOMPARE(every.has_value(), !stored.isNull());
        if (every)
            QCOMPARE(*every, stored);
    }
};

QTEST_GUILESS_MAIN(TestSetupAnnouncement)
#include "tst_setupannouncement.moc"
