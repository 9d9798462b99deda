/*
 * Checks saving and loading a setup as the user meets it: through file dialogs, messages and a
 * real file in a temporary folder. SetupFileCommands takes its data from a fake target holding
 * playlist, settings and jingles, and a load puts them back there. A test usually sets the path
 * the fake dialog answers with, runs save() or load(), and compares the target and the messages
 * shown. init() renews the folder, the fakes and the target beforehand, so no test depends on
 * another's leftovers.
 */
#include "FileCommandFakes.h"

#include "locations/EntryFolder.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISetupFileTarget.h"
#include "settings/SetupFileCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Plays both targets the commands need: the playlist through one interface, settings and jingles
// through the other. The data lies in plain public members that a test can set and compare.
class FakeSetupTarget : public IPlaylistFileTarget, public ISetupFileTarget
{
public:
    QList<PlaylistEntry> list;
    SettingsValues settings;
    QStringList jingles;

    QList<PlaylistEntry> entries() const override { return list; }
    void replaceEntries(const QList<PlaylistEntry>& e) override { list = e; }
    const SettingsValues& values() const override { return settings; }
    // Takes over all values but an uninstalled voice: then the former voice is put back and false
    // tells the caller. The former one has to be copied first, as the assignment overwrites it.
    bool setValues(const SettingsValues& v) override
    {
        const QString voice = settings.voice;
        settings = v;
        if (installed.contains(v.voice))
            return true;
        settings.voice = voice;
        return false;
    }
    QStringList jinglePaths() const override { return jingles; }
    void setJinglePaths(const QStringList& paths) override { jingles = paths; }

    // The whole state as text, for one comparison.
    QStringList state() const
    {
        // The installed voices are left out, since they belong to the surroundings and not to the
        // setup.
        const SettingsValues& v = settings;
        QStringList out{u"folder=" + v.browsePath, u"voice=" + v.voice};
        for (const PlaylistEntry& e : list)
            out.append(u"entry=" + e.name + u'|' + e.path + (e.noAnnounce ? u"|quiet"_s : u""_s));
        for (const QString& text : {v.cross, v.jingle, v.fadeUp, v.gain, v.text1, v.text2,
                                    v.loudnessTarget, v.voiceLevel})
            out.append(u"value=" + text);
        out.append(u"crossfade=%1"_s.arg(v.crossfade));
        out.append(u"level tracks=%1"_s.arg(v.levelTracks));
        out.append(u"jingles=" + jingles.join(u'|'));
        return out;
    }

    // The voices setValues() accepts; tests add to it. A fresh target starts with these three
    // again.
    QStringList installed{u"de"_s, u"ru"_s, u"en-gb"_s};
};

class TestSetupFileCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeFileDialogs m_dialogs;
    FakeMessages m_messages;
    FakeSetupTarget m_target;
    // The process's folder at the start; relative entries lead from here until a load changes
    // m_folder.
    QString m_startFolder;
    std::unique_ptr<EntryFolder> m_folder;

    QString file(const QString& name) const { return m_dir->filePath(name); }
    // The commands are built anew for a save and for a load, so what comes back can only have
    // travelled through the file or the shared members.
    bool save()
    {
        return SetupFileCommands(m_target, m_target, *m_folder, m_dialogs, m_messages).saveSetup();
    }
    bool load()
    {
        return SetupFileCommands(m_target, m_target, *m_folder, m_dialogs, m_messages).loadSetup();
    }

    // Values picked to be hard to carry: a name that differs from its path, relative paths, a
    // comma and "=" in a path, outer blanks, umlauts, and switches that are off by default.
    static FakeSetupTarget sample()
    {
        FakeSetupTarget t;
        t.list = {{u"ignored"_s, u"/m/Artist - Title.mp3"_s}, {u"x"_s, u"rel, a=b.mp3"_s, true}};
        t.jingles = {u"/j/Jingle.wav"_s, u"rel.mp3"_s};
        t.settings = {.cross = u"3"_s,
                      .jingle = u"3"_s,
                      .fadeUp = u"2.5"_s,
                      .gain = u"13"_s,
                      .browsePath = u"/folder/"_s,
                      .text1 = u"  Hier = "_s,
                      .text2 = u"mit, Grüße"_s,
                      .voice = u"de"_s,
                      .crossfade = true,
                      .levelTracks = true,
                      .loudnessTarget = u"-20.5"_s,
                      .voiceLevel = u"3"_s};
        return t;
    }

private Q_SLOTS:
    void initTestCase() { m_startFolder = QDir::currentPath(); }
    // With the dialogs reset no answer is set, which counts as cancelled, so a test that wants a
    // file must set m_dialogs.answer after this.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_dialogs = {};
        m_messages = {};
        m_target = sample();
        m_folder = std::make_unique<EntryFolder>(m_startFolder);
    }

    void dialogsAreSetUp()
    {
        // Both are cancelled, as no answer is set; the requests are recorded all the same.
        // value(0) gives an empty request if none came, which fails the comparison instead of
        // stopping the run.
        save();
        load();
        const FileDialogRequest s = m_dialogs.saveRequests.value(0);
        QCOMPARE(s.title, u"Choose filename to save setup..."_s);
        QCOMPARE(s.filterDescription, u"Vandrel Settings (*.VDL)"_s);
        QCOMPARE(s.pattern, u"*.VDL"_s);
        QCOMPARE(s.defaultSuffix, u"vdl"_s);
        const FileDialogRequest o = m_dialogs.openRequests.value(0);
        QCOMPARE(o.title, u"Choose filename to load setup..."_s);
        QCOMPARE(o.filterDescription, s.filterDescription);
        QCOMPARE(o.pattern, s.pattern);
        QCOMPARE(o.defaultSuffix, s.defaultSuffix);
    }

    void cancelChangesNothing()
    {
        const QStringList before = m_target.state();
        QVERIFY(!save());
        QVERIFY(!load());
        QCOMPARE(m_target.state(), before);
        QVERIFY(m_messages.shown.isEmpty());
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    void saveThenLoadGivesBackEverything()
    {
        // Has to be a folder that exists, as loading moves m_folder into it.
        m_target.settings.browsePath = m_dir->path();
        m_dialogs.answer = file(u"my.vdl"_s);
        QVERIFY(save());
        FakeSetupTarget expected = m_target;
        // Names are not saved: after loading they are made from the path.
        for (PlaylistEntry& e : expected.list)
            e.name = friendly(e.path);
        // The fade-up time does not keep its decimals over a save and a load: 2.5 comes back as 2.
        expected.settings.fadeUp = u"2"_s;

        // Emptied and given other values, so that anything the load leaves out shows up in the
        // state.
        m_target = {};
        m_target.list = {{u"a"_s, u"b"_s}};
        m_target.settings.cross = u"0"_s;
        m_target.jingles = {u"/j/old.wav"_s};
        QVERIFY(load());
        QCOMPARE(m_target.state(), expected.state());
        // The temporary path may lead through a symbolic link, hence the canonical form.
        QCOMPARE(m_folder->path(), QDir(m_dir->path()).canonicalPath());
        // Only the folder that relative entries lead from changes, not the process's.
        QCOMPARE(QDir::currentPath(), m_startFolder);
        QVERIFY(m_messages.shown.isEmpty());
    }

    // The voice goes with the setup; a file without it sets the default, and a voice that is
    // not installed is named and leaves the current one.
    void voiceTravelsWithTheSetup_data()
    {
        QTest::addColumn<QString>("saved");     // the voice when saving; null: a file without it
        QTest::addColumn<QString>("installed"); // also installed on loading
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("told");
        QTest::newRow("another voice") << u"ru"_s << QString() << u"ru"_s << false;
        QTest::newRow("the default voice") << u"de"_s << QString() << u"de"_s << false;
        QTest::newRow("no voice line") << QString() << QString() << u"de"_s << false;
        QTest::newRow("not installed") << u"el"_s << QString() << u"en-gb"_s << true;
        QTest::newRow("installed later") << u"el"_s << u"el"_s << u"el"_s << false;
    }
    void voiceTravelsWithTheSetup()
    {
        QFETCH(QString, saved);
        QFETCH(QString, installed);
        QFETCH(QString, loaded);
        QFETCH(bool, told);
        m_dialogs.answer = file(u"voice.vdl"_s);
        m_target.installed << saved;
        // A null column means the default voice, for which no line is written.
        m_target.settings.voice = saved.isNull() ? u"de"_s : saved;
        QVERIFY(save());
        QFile written(m_dialogs.answer);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QCOMPARE(bytes.contains("Voice="), !saved.isNull() && saved != u"de"_s);

        // The fresh target knows "el" no longer, unless the row adds it again below.
        m_target = sample();
        // A current voice that is neither the default nor a saved one tells the outcomes apart:
        // "ru" or "el" from the file, "de" from the default, "en-gb" left as it was.
        m_target.settings.voice = u"en-gb"_s;
        if (!installed.isNull())
            m_target.installed << installed;
        // The load succeeds even when the voice is refused; that is told in one message.
        QVERIFY(load());
        QCOMPARE(m_target.settings.voice, loaded);
        QCOMPARE(m_messages.shown.size(), told ? 1 : 0);
        if (told)
            QVERIFY2(m_messages.shown.first().text.contains(u"\"el\""_s),
                     qPrintable(m_messages.shown.first().text));
    }

    // Lines whose values cannot be taken are told in one message, with the voice that is not
    // installed; they keep their defaults and everything else is loaded.
    void refusedValuesAreToldOnce_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QStringList>("told"); // parts of the one message
        const QStringList lines{u"\"LevelTracks=2\""_s, u"\"LoudnessTarget=-9\""_s};
        QTest::newRow("two lines") << u"de"_s << lines;
        QTest::newRow("two lines and the voice")
            << u"el"_s << QStringList{u"The voice \"el\" is not installed"_s} + lines;
    }
    void refusedValuesAreToldOnce()
    {
        QFETCH(QString, voice);
        QFETCH(QStringList, told);
        m_dialogs.answer = file(u"refused.vdl"_s);
        m_target.settings.voice = voice;
        m_target.installed << voice;
        QVERIFY(save());
        // The lines are spoilt by hand in a good file. The replacements rely on the sample having
        // levelTracks on and a target of -20.5; with other values they would change nothing.
        QByteArray bytes = fileBytes(m_dialogs.answer);
        bytes.replace("LevelTracks=1", "LevelTracks=2");
        bytes.replace("LoudnessTarget=-20.5", "LoudnessTarget=-9");
        QVERIFY(writeBytes(m_dialogs.answer, bytes));

        m_target = sample();
        m_target.settings.voice = u"ru"_s;
        QVERIFY(load());
        QCOMPARE(m_messages.shown.size(), 1);
        const QString text = m_messages.shown.first().text;
        QCOMPARE(m_messages.shown.first().title, u"Load Setup"_s);
        QVERIFY2(text.contains(QDir::toNativeSeparators(m_dialogs.answer)), qPrintable(text));
        for (const QString& part : told)
            QVERIFY2(text.contains(part), qPrintable(text));
        // The target had this on and -20.5 before the load, so off and -18 show that refused lines
        // give the defaults and not the values in force.
        QVERIFY(!m_target.settings.levelTracks);
        QCOMPARE(m_target.settings.loudnessTarget, u"-18"_s);
        QCOMPARE(m_target.settings.voiceLevel, u"3"_s);
        // With "de" the file has no voice line and the default is set; "el" is not installed in
        // the fresh target, so the current "ru" stays.
        QCOMPARE(m_target.settings.voice, voice == u"de"_s ? voice : u"ru"_s);
        QCOMPARE(m_target.list.size(), 2);
    }

    void badNumberStopsTheSave()
    {
        m_dialogs.answer = file(u"keep.vdl"_s);
        // An older file at the same path shows whether a refused save touches it.
        QVERIFY(writeBytes(m_dialogs.answer, "old"));
        m_target.settings.gain = u"loud"_s;
        QVERIFY(!save());
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown.first().title, u"Save Setup"_s);
        QVERIFY2(m_messages.shown.first().text.contains(u"gain reduction while speaking (dB)"_s),
                 qPrintable(m_messages.shown.first().text));
        QCOMPARE(fileBytes(m_dialogs.answer), "old"_ba);
    }

    void failedWriteLeavesTheOldFile()
    {
        m_dialogs.answer = file(u"keep.vdl"_s);
        QVERIFY(writeBytes(m_dialogs.answer, "old"));
        // 3000 lines of 21 characters and CR LF make 69000 bytes, far more than the 4096 allowed.
        m_target.list = QList<PlaylistEntry>(3000, {QString(), u"/m/long/path/name.mp3"_s});
        {
            // Its own block ends the limit before the checks go on to read the file.
            const FileSizeLimit diskFull(4096);
            QVERIFY(!save());
        }
        QCOMPARE(m_messages.shown.size(), 1);
        QVERIFY(m_messages.shown.first().text.contains(QDir::toNativeSeparators(m_dialogs.answer)));
        QCOMPARE(fileBytes(m_dialogs.answer), "old"_ba);
        // No half-written file may stay beside the old one.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"keep.vdl"_s});
    }

    void saveRefusesALineBreak_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("named");
        // Entries are counted from 1, and the message shows the line break as a visible arrow.
        QTest::newRow("entry") << u"/m/a\nb.mp3"_s << u"/folder/"_s << u"Hier"_s
                               << u"entry 2, \"/m/a\u21B5b.mp3\""_s;
        QTest::newRow("CR in an entry")
            << u"/m/a\rb.mp3"_s << u"/folder/"_s << u"Hier"_s << u"entry 2, \"/m/a\u21B5b.mp3\""_s;
        QTest::newRow("browse folder")
            << u"/m/b.mp3"_s << u"/p\nfad/"_s << u"Hier"_s << u"browse folder"_s;
        QTest::newRow("text") << u"/m/b.mp3"_s << u"/folder/"_s << u"Hi\r\ner"_s
                              << u"announcement text"_s;
    }
    void saveRefusesALineBreak()
    {
        // Every later value would be read one line off.
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, text1);
        QFETCH(QString, named);
        m_dialogs.answer = file(u"keep.vdl"_s);
        QVERIFY(writeBytes(m_dialogs.answer, "old"));
        m_target.list.append({u"x"_s, path});
        // Moved from the end to index 1, it is the second of three and must be named as entry 2.
        m_target.list.move(2, 1);
        m_target.settings.browsePath = folder;
        m_target.settings.text1 = text1;
        QVERIFY(!save());
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown.first().title, u"Save Setup"_s);
        QVERIFY2(m_messages.shown.first().text.contains(named),
                 qPrintable(m_messages.shown.first().text));
        QCOMPARE(fileBytes(m_dialogs.answer), "old"_ba);
    }

    void saveIntoAMissingFolderSaysSo()
    {
        // A plain file where the folder should be makes the save fail for any user, whatever the
        // rights.
        QVERIFY(writeBytes(file(u"notafolder"_s), "x"));
        m_dialogs.answer = file(u"notafolder/s.vdl"_s);
        QVERIFY(!save());
        QCOMPARE(m_messages.shown.size(), 1);
        QVERIFY(m_messages.shown.first().text.contains(QDir::toNativeSeparators(m_dialogs.answer)));
    }

    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textPart");
        const QString incompatible = SetupFileCommands::incompatibleText();
        QTest::newRow("missing file") << QByteArray() << u"Load Setup"_s << u"could not be read"_s;
        // Empty but not null, so a file of no bytes is written; for the row above none is.
        QTest::newRow("empty file") << ""_ba << u"Load Setup"_s << u"is empty"_s;
        QTest::newRow("not a setup file")
            << "hello\r\n"_ba << u"Load Setup"_s << u"not a Vandrel setup file"_s;
        QTest::newRow("bad track count")
            << "[Vandrel Set File]\r\nVDLVers=2\r\nVersion=1.1.0\r\n\r\n[Playlist]\r\n"
               "NumTracks=x\r\n"_ba
            << u"Load Setup"_s << u"track count"_s;
        QTest::newRow("fewer tracks than announced")
            << "[Vandrel Set File]\r\nVDLVers=2\r\nVersion=1.1.0\r\n\r\n[Playlist]\r\n"
               "NumTracks=3\r\n/a.mp3\r\n"_ba
            << u"Load Setup"_s << u"announces 3 tracks"_s;
        QTest::newRow("format 3") << "[Vandrel Set File]\r\nVDLVers=3\r\n"_ba
                                  << u"Incompatible file"_s << incompatible;
        // The format number is the accepted 2 here; the major version alone makes the file
        // incompatible.
        QTest::newRow("major version 2")
            << "[Vandrel Set File]\r\nVDLVers=2\r\nVersion=2.0.0\r\n"_ba << u"Incompatible file"_s
            << incompatible;
    }
    void failedLoadChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        QFETCH(QString, textPart);
        m_dialogs.answer = file(u"bad.vdl"_s);
        if (!bytes.isNull())
            QVERIFY(writeBytes(m_dialogs.answer, bytes));
        const QStringList before = m_target.state();
        QVERIFY(!load());
        QCOMPARE(m_target.state(), before);
        QCOMPARE(m_folder->path(), m_startFolder);
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown.first().title, title);
        QVERIFY2(m_messages.shown.first().text.contains(textPart),
                 qPrintable(m_messages.shown.first().text));
        // The warning about a newer version has a fixed text without the path; the other messages
        // name the file.
        if (title != u"Incompatible file"_s)
            QVERIFY(
                m_messages.shown.first().text.contains(QDir::toNativeSeparators(m_dialogs.answer)));
    }

    void incompatibleWarningText()
    {
        QCOMPARE(SetupFileCommands::incompatibleTitle(), u"Incompatible file"_s);
        QVERIFY(SetupFileCommands::incompatibleText().startsWith(
            u"The selected file has been created with a newer version of Vandrel and is not "
            "compatible. "_s));
    }

    void formatOneKeepsPfad()
    {
        // Format 1 has neither a Version line nor a CurrentBrowsePath, so the browse folder in
        // force stays, unlike the show's lines, whose absence sets defaults.
        m_dialogs.answer = file(u"old.vdl"_s);
        QVERIFY(writeBytes(m_dialogs.answer,
                           "[Vandrel Set File]\r\nVDLVers=1\r\n\r\n[Playlist]\r\nNumTracks=1\r\n"
                           "/m/One.mp3\r\n\r\n[Jingles]\r\n\r\n[Settings]\r\nCrossFadeTime=3\r\n"
                           "StartNextTime=3\r\nFadeUpTime=1\r\nGainReduction=10\r\n\r\n"
                           "[Texts]\r\nTextHereComes=a\r\nTextWithTheGreatSong=b\r\n"));
        QVERIFY(load());
        QCOMPARE(m_target.settings.browsePath, u"/folder/"_s);
        QCOMPARE(m_folder->path(), m_startFolder);
        QCOMPARE(m_target.list,
                 (QList<PlaylistEntry>{{friendly(u"/m/One.mp3"_s), u"/m/One.mp3"_s}}));
        QCOMPARE(m_target.settings.gain, u"10"_s);
        QCOMPARE(m_target.settings.text2, u"b"_s);
        // Without the show's lines: no jingles, no crossfade, every entry announced.
        QVERIFY(!m_target.settings.crossfade);
        QVERIFY(m_target.jingles.isEmpty());
    }

    void browseFolderThatCannotBeEnteredIsKept()
    {
        // The swaps use the one target for two setups: first the one with the folder "gone" is
        // saved, then the untouched sample is back to load into.
        FakeSetupTarget written = sample();
        written.settings.browsePath = file(u"gone"_s);
        std::swap(m_target, written);
        m_dialogs.answer = file(u"s.vdl"_s);
        QVERIFY(save());
        std::swap(m_target, written);
        QVERIFY(load());
        // The setting takes the path from the file although no such folder was made, while
        // m_folder stays where it was and nothing is told.
        QCOMPARE(m_target.settings.browsePath, file(u"gone"_s));
        QCOMPARE(m_folder->path(), m_startFolder);
        QVERIFY(m_messages.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSetupFileCommands)
#include "tst_setupfilecommands.moc"
