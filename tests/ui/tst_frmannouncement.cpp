#include "FileCommandFakes.h"
#include "ShowData.h"

#include "settings/SettingsDefaults.h"
#include "ui/frmAnnouncement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the announcement's settings hold, one "name=value" a line.
QStringList stored(const SettingsValues& s)
{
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

// What the window shows, in the same form: a disabled text is shown as "(off)".
QStringList shown(const frmAnnouncement& w)
{
    const QString every = w.txtStationIdEvery->text();
    return {u"templates=" + w.txtTemplates->toPlainText().split(u'\n').join(u'|'),
            u"random="_s + (w.optRandom->isChecked() ? u"yes"_s : u"no"_s),
            u"every=" + w.txtEvery->text(),
            u"timeCall=" + (w.chkTimeCall->isChecked() ? w.txtTimeCall->text() : QString()),
            u"stationId=" + w.txtStationId->text(),
            u"stationIdEvery=" + every +
                (!every.isEmpty() && w.cboStationIdUnit->currentIndex() == 1 ? u"m"_s : QString()),
            u"command=" + (w.optCommand->isChecked() ? w.txtCommand->text() : QString()),
            u"record=" + (w.chkRecord->isChecked() ? w.txtRecordFolder->text() : QString()),
            u"format=" + w.cboRecordFormat->currentData().toString()};
}

struct Fixture : ShowData
{
    FakeMessages messages;
    FakeFileDialogs dialogs;
    std::unique_ptr<frmAnnouncement> window;

    frmAnnouncement& open()
    {
        window = std::make_unique<frmAnnouncement>(settings, messages, dialogs);
        return *window;
    }
};

using Setter = std::function<void(SettingsValues&)>;
using Edit = std::function<void(frmAnnouncement&)>;

} // namespace

Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Edit)

class TestFrmAnnouncement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesAreShown_data()
    {
        QTest::addColumn<Setter>("change");
        QTest::newRow("defaults") << Setter([](SettingsValues&) {});
        QTest::newRow("templates at random") << Setter([](SettingsValues& s) {
            s.templates = {u"{artist}: {title}"_s, u"Und jetzt {title}"_s};
            s.templatesRandom = true;
        });
        QTest::newRow("every 3rd, time call") << Setter([](SettingsValues& s) {
            s.announceEvery = u"3"_s;
            s.timeCall = u"Es ist jetzt {time}"_s;
        });
        QTest::newRow("spoken station ID by tracks") << Setter([](SettingsValues& s) {
            s.stationId = u"Radio Vandrel"_s;
            s.stationIdEvery = u"5"_s;
        });
        QTest::newRow("sound-file station ID by minutes") << Setter([](SettingsValues& s) {
            s.stationId = u"/j/id.mp3"_s;
            s.stationIdEvery = u"30m"_s;
        });
        QTest::newRow("command") << Setter(
            [](SettingsValues& s) { s.speechCommand = u"espeak-ng -v {voice} -w {out} {text}"_s; });
        QTest::newRow("recorded as FLAC") << Setter([](SettingsValues& s) {
            s.recordFolder = u"/home/u/Shows"_s;
            s.recordFormat = u"flac"_s;
        });
    }
    // At opening and when the settings change while the window is open.
    void valuesAreShown()
    {
        QFETCH(Setter, change);
        SettingsValues v;
        change(v);
        Fixture opened;
        QVERIFY(opened.settings.setValues(v));
        QCOMPARE(shown(opened.open()), stored(v));

        Fixture later;
        frmAnnouncement& w = later.open();
        QVERIFY(later.settings.setValues(v));
        QCOMPARE(shown(w), stored(v));
        QCOMPARE(stored(later.settings.values()), stored(v));
        QCOMPARE(w.txtTimeCall->isEnabled(), !v.timeCall.isEmpty());
        QCOMPARE(w.txtCommand->isEnabled(), !v.speechCommand.isEmpty());
        QCOMPARE(w.lblNoTemplates->isVisibleTo(&w), v.templates.isEmpty());
        // And back to the defaults.
        QVERIFY(later.settings.setValues(SettingsValues()));
        QCOMPARE(shown(w), stored(SettingsValues()));
    }

    void editsAreStored_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Setter>("expected");
        QTest::newRow("templates, empty lines dropped") << Edit([](frmAnnouncement& w) {
            w.txtTemplates->setPlainText(
                u"Und jetzt kommt {artist}[ vom Album {album}] mit {title}\n\n  \n"
                "{{{title}}}\n"_s);
        }) << Setter([](SettingsValues& s) {
            s.templates = {u"Und jetzt kommt {artist}[ vom Album {album}] mit {title}"_s,
                           u"{{{title}}}"_s};
        });
        QTest::newRow("at random") << Edit([](frmAnnouncement& w) { w.optRandom->click(); })
                                   << Setter([](SettingsValues& s) { s.templatesRandom = true; });
        QTest::newRow("every 12th track") << Edit([](frmAnnouncement& w) {
            w.txtEvery->selectAll();
            QTest::keyClicks(w.txtEvery, u"12"_s);
        }) << Setter([](SettingsValues& s) { s.announceEvery = u"12"_s; });
        QTest::newRow("time call on: the default")
            << Edit([](frmAnnouncement& w) { w.chkTimeCall->click(); })
            << Setter([](SettingsValues& s) { s.timeCall = SettingsDefaults::timeCall; });
        QTest::newRow("time call written") << Edit([](frmAnnouncement& w) {
            w.chkTimeCall->click();
            w.txtTimeCall->setText(u"Es ist {time} Uhr"_s);
        }) << Setter([](SettingsValues& s) { s.timeCall = u"Es ist {time} Uhr"_s; });
        QTest::newRow("time call off again keeps its text in the field")
            << Edit([](frmAnnouncement& w) {
                   w.chkTimeCall->click();
                   w.chkTimeCall->click();
                   QCOMPARE(w.txtTimeCall->text(), SettingsDefaults::timeCall);
               })
            << Setter([](SettingsValues&) {});
        QTest::newRow("station ID every 20 minutes") << Edit([](frmAnnouncement& w) {
            QTest::keyClicks(w.txtStationId, u"Radio Vandrel"_s);
            QTest::keyClicks(w.txtStationIdEvery, u"20"_s);
            w.cboStationIdUnit->setCurrentIndex(1);
        }) << Setter([](SettingsValues& s) {
            s.stationId = u"Radio Vandrel"_s;
            s.stationIdEvery = u"20m"_s;
        });
        QTest::newRow("station ID interval emptied: never") << Edit([](frmAnnouncement& w) {
            QTest::keyClicks(w.txtStationIdEvery, u"4"_s);
            w.txtStationIdEvery->clear();
        }) << Setter([](SettingsValues&) {});
        QTest::newRow("command") << Edit([](frmAnnouncement& w) {
            w.optCommand->click();
            QTest::keyClicks(w.txtCommand, u"say -o {out} {text}"_s);
        }) << Setter([](SettingsValues& s) { s.speechCommand = u"say -o {out} {text}"_s; });
        QTest::newRow("built in again: none stored, the command kept in its field")
            << Edit([](frmAnnouncement& w) {
                   w.optCommand->click();
                   QTest::keyClicks(w.txtCommand, u"say {text}"_s);
                   w.optBuiltIn->click();
                   QCOMPARE(w.txtCommand->text(), u"say {text}"_s);
                   QVERIFY(!w.txtCommand->isEnabled());
                   w.optRandom->click();
                   QCOMPARE(w.txtCommand->text(), u"say {text}"_s);
                   w.optInTurn->click();
               })
            << Setter([](SettingsValues&) {});
        QTest::newRow("FLAC") << Edit([](frmAnnouncement& w) {
            w.cboRecordFormat->setCurrentIndex(1);
        }) << Setter([](SettingsValues& s) { s.recordFormat = u"flac"_s; });
        QTest::newRow("Ogg Vorbis again") << Edit([](frmAnnouncement& w) {
            w.cboRecordFormat->setCurrentIndex(1);
            w.cboRecordFormat->setCurrentIndex(0);
        }) << Setter([](SettingsValues&) {});
        QTest::newRow("command chosen before it is typed") << Edit([](frmAnnouncement& w) {
            w.optCommand->click();
            w.optRandom->click();
            QVERIFY(w.optCommand->isChecked());
            w.optInTurn->click();
        }) << Setter([](SettingsValues&) {});
    }
    void editsAreStored()
    {
        QFETCH(Edit, edit);
        QFETCH(Setter, expected);
        Fixture f;
        frmAnnouncement& w = f.open();
        edit(w);
        QVERIFY(w.takeTexts());
        SettingsValues v;
        expected(v);
        QCOMPARE(stored(f.settings.values()), stored(v));
        QVERIFY(f.messages.shown.isEmpty());
    }

    // A template that cannot be used is named with its fault; the stored ones stay, and the
    // editor keeps the text to be mended.
    void faultyTemplateIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("named"); // what the message names
        QTest::newRow("unknown placeholder")
            << u"{title}\n\nUnd jetzt {artst}"_s << QStringList{u"Line 3"_s, u"{artst}"_s};
        QTest::newRow("unclosed bracket")
            << u"{artist}[ vom Album {album}"_s << QStringList{u"Line 1"_s, u"["_s};
    }
    void faultyTemplateIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, named);
        Fixture f;
        QVERIFY(f.settings.set(&SettingsValues::templates, QStringList{u"{artist}"_s}));
        frmAnnouncement& w = f.open();
        w.txtTemplates->setPlainText(text);
        QVERIFY(!w.takeTexts());
        QCOMPARE(f.messages.shown.size(), 1);
        const QString message = f.messages.shown.first().text;
        for (const QString& part : named)
            QVERIFY2(message.contains(part), qPrintable(message));
        QCOMPARE(f.settings.values().templates, QStringList{u"{artist}"_s});
        QCOMPARE(w.txtTemplates->toPlainText(), text);
        // Other changes leave the text being mended as it is.
        w.optRandom->click();
        QCOMPARE(w.txtTemplates->toPlainText(), text);
        // Told once for each text written.
        QVERIFY(!w.takeTexts());
        QCOMPARE(f.messages.shown.size(), 1);
        // OK keeps the window open; mended, it closes.
        w.show();
        w.cmdOK->click();
        QVERIFY(w.isVisible());
        w.txtTemplates->setPlainText(u"{title}"_s);
        w.cmdOK->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.settings.values().templates, QStringList{u"{title}"_s});
    }

    void faultyTimeCallIsRefused()
    {
        Fixture f;
        frmAnnouncement& w = f.open();
        w.chkTimeCall->click();
        w.txtTimeCall->setText(u"Es ist {zeit}"_s);
        QVERIFY(!w.takeTexts());
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.shown.first().text.contains(u"{zeit}"_s),
                 qPrintable(f.messages.shown.first().text));
        QCOMPARE(f.settings.values().timeCall, SettingsDefaults::timeCall);
        QCOMPARE(w.txtTimeCall->text(), u"Es ist {zeit}"_s);
    }

    // Leaving the editor takes the templates, as OK does.
    void leavingTheEditorTakesTheTemplates()
    {
        Fixture f;
        frmAnnouncement& w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtTemplates->setFocus();
        w.txtTemplates->setPlainText(u"{artist}\n{nxt.title}"_s);
        w.txtEvery->setFocus();
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.settings.values().templates.isEmpty());
        w.txtTemplates->setFocus();
        w.txtTemplates->setPlainText(u"{artist}\n{next.title}"_s);
        w.txtEvery->setFocus();
        QCOMPARE(f.settings.values().templates, (QStringList{u"{artist}"_s, u"{next.title}"_s}));
        QCOMPARE(f.messages.shown.size(), 1);
    }

    // Each of these texts is one line of the setup file: a line break is refused as it comes.
    void lineBreakIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("command") << u"txtCommand"_s;
        QTest::newRow("time call") << u"txtTimeCall"_s;
        QTest::newRow("station ID") << u"txtStationId"_s;
    }
    void lineBreakIsRefused()
    {
        QFETCH(QString, field);
        Fixture f;
        frmAnnouncement& w = f.open();
        w.optCommand->click();
        w.chkTimeCall->click();
        QLineEdit* edit = field == u"txtCommand"_s    ? w.txtCommand
                          : field == u"txtTimeCall"_s ? w.txtTimeCall
                                                      : w.txtStationId;
        edit->setText(u"{time}"_s);
        w.takeTexts();
        const QStringList before = stored(f.settings.values());
        QSignalSpy refused(edit, &QLineEdit::inputRejected);
        edit->end(false);
        for (const QString& pasted : {u"\nrm -rf ~"_s, u"\r\n$(reboot)"_s, u"\u2029x"_s})
            edit->insert(pasted);
        QCOMPARE(edit->text(), u"{time}"_s);
        QCOMPARE(refused.size(), 3);
        QVERIFY(w.takeTexts());
        QCOMPARE(stored(f.settings.values()), before);
    }

    // The counts take whole numbers of their ranges only, as they are typed.
    void countIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("stored");
        QTest::newRow("every: 0 on its way") << u"every"_s << u"0"_s << u"0"_s << 0 << u"1"_s;
        QTest::newRow("every: 100") << u"every"_s << u"100"_s << u"10"_s << 1 << u"10"_s;
        QTest::newRow("every: 2.5") << u"every"_s << u"2.5"_s << u"25"_s << 1 << u"25"_s;
        QTest::newRow("every: sign and letters") << u"every"_s << u"-x3"_s << u"3"_s << 2 << u"3"_s;
        QTest::newRow("station ID: 1000") << u"station"_s << u"1000"_s << u"100"_s << 1 << u"100"_s;
        QTest::newRow("station ID: 30m") << u"station"_s << u"30m"_s << u"30"_s << 1 << u"30"_s;
        QTest::newRow("station ID: 1,5") << u"station"_s << u"1,5"_s << u"15"_s << 1 << u"15"_s;
    }
    void countIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, refusals);
        QFETCH(QString, stored);
        Fixture f;
        frmAnnouncement& w = f.open();
        QLineEdit* edit = field == u"every"_s ? w.txtEvery : w.txtStationIdEvery;
        edit->clear();
        QSignalSpy refused(edit, &QLineEdit::inputRejected);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
        QCOMPARE(refused.size(), refusals);
        const SettingsValues& v = f.settings.values();
        QCOMPARE(field == u"every"_s ? v.announceEvery : v.stationIdEvery, stored);
    }

    // The whole window, its buttons included, fits a 1024 x 768 screen under a title bar.
    void fitsASmallScreen()
    {
        Fixture f;
        frmAnnouncement& w = f.open();
        QVERIFY2(w.frameGeometry().height() <= 740, qPrintable(QString::number(w.height())));
        QVERIFY(w.txtTemplates->height() >= 4 * w.txtTemplates->fontMetrics().lineSpacing());
    }

    void browseChoosesTheStationIdSound()
    {
        Fixture f;
        frmAnnouncement& w = f.open();
        f.dialogs.answer = u"/j/Station ID.ogg"_s;
        w.cmdBrowseStationId->click();
        QCOMPARE(f.dialogs.openRequests.size(), 1);
        QVERIFY(f.dialogs.openRequests.first().pattern.contains(u"*.mp3"_s));
        QCOMPARE(f.settings.values().stationId, u"/j/Station ID.ogg"_s);
        f.dialogs.answer.clear();
        w.cmdBrowseStationId->click();
        QCOMPARE(f.settings.values().stationId, u"/j/Station ID.ogg"_s);
    }

    // On stores the folder, asked for when none is written; off stores none.
    void recordTheShowStoresTheFolder()
    {
        Fixture f;
        frmAnnouncement& w = f.open();
        QVERIFY(!w.chkRecord->isChecked());
        w.chkRecord->click();
        QCOMPARE(f.dialogs.folderRequests.size(), 1);
        QVERIFY(!w.chkRecord->isChecked());
        QCOMPARE(f.settings.values().recordFolder, QString());
        f.dialogs.answer = u"/home/u/Shows"_s;
        w.chkRecord->click();
        QVERIFY(w.chkRecord->isChecked());
        QCOMPARE(f.settings.values().recordFolder, u"/home/u/Shows"_s);
        w.chkRecord->click();
        QCOMPARE(f.settings.values().recordFolder, QString());
        QCOMPARE(w.txtRecordFolder->text(), u"/home/u/Shows"_s);
        w.chkRecord->click();
        QCOMPARE(f.dialogs.folderRequests.size(), 2);
        QCOMPARE(f.settings.values().recordFolder, u"/home/u/Shows"_s);
        f.dialogs.answer = u"/mnt/air"_s;
        w.cmdBrowseRecordFolder->click();
        QCOMPARE(f.settings.values().recordFolder, u"/mnt/air"_s);
    }

    // Cancel, Esc and the window's close put back what the window found; every other value
    // stays as it is.
    void cancelPutsBackWhatWasThere()
    {
        Fixture f;
        SettingsValues before;
        before.templates = {u"{title}"_s};
        before.stationIdEvery = u"3"_s;
        QVERIFY(f.settings.setValues(before));
        frmAnnouncement& w = f.open();
        w.show();
        w.txtTemplates->setPlainText(u"{artist}"_s);
        w.optRandom->click();
        w.chkTimeCall->click();
        w.optCommand->click();
        QTest::keyClicks(w.txtCommand, u"say {text}"_s);
        QTest::keyClicks(w.txtEvery, u"2"_s);
        w.cboRecordFormat->setCurrentIndex(1);
        QVERIFY(w.takeTexts());
        f.settings.set(&SettingsValues::gain, u"6"_s);
        w.cmdCancel->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(stored(f.settings.values()), stored(before));
        QCOMPARE(f.settings.values().gain, u"6"_s);
    }
};

QTEST_MAIN(TestFrmAnnouncement)
#include "tst_frmannouncement.moc"
