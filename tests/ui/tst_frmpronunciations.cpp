// The pronunciation editor's clean-up switches, and how what it saves reaches the voice test.
#include "FileCommandFakes.h"
#include "SequencerFakes.h"

#include "player/ShowState.h"
#include "player/VoiceTest.h"
#include "playlist/PlaylistModel.h"
#include "settings/ShowSettings.h"
#include "ui/frmPronunciations.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using NameCleanUp::Rule;

namespace {

// A file that can't be opened and an empty file both give an empty array, so a comparison with
// expected bytes fails in either case.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because QVERIFY leaves its function with a bare return; a failed open ends this
// helper and marks the test failed. The QFile closes at the end of the scope, so the bytes are on
// disk when the caller opens its editor.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestFrmPronunciations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSwitchesAreOffAndNamed()
    {
        // The folder is fresh and holds no such file: a missing list leaves the switches off but
        // usable, unlike the unreadable one in anUnreadableFileKeepsItsSwitches().
        QTemporaryDir dir;
        FakeMessages messages;
        frmPronunciations editor(dir.filePath(u"pronunciations.txt"_s), messages);
        for (QCheckBox* box : {editor.chkDropRemarks, editor.chkDropTrackNumbers,
                               editor.chkUnderscoreAsSpace, editor.chkFeaturing}) {
            QVERIFY(!box->isChecked());
            QVERIFY(box->isEnabled());
            QVERIFY(!box->text().isEmpty());
        }
        QVERIFY(editor.chkDropRemarks->toolTip().contains(u"remastered"_s));
    }

    // However narrow the editor, its help text wraps between the examples, never inside one.
    void theExamplesStayWhole_data()
    {
        QTest::addColumn<QString>("example");
        QTest::newRow("pair") << u"\"written = spoken\""_s;
        QTest::newRow("AC/DC") << u"\"AC/DC = A C D C\""_s;
    }

    void theExamplesStayWhole()
    {
        QFETCH(QString, example);

        QTemporaryDir dir;
        FakeMessages messages;
        frmPronunciations editor(dir.filePath(u"pronunciations.txt"_s), messages);
        const QString text = editor.lblHint->text();
        QVERIFY(editor.lblHint->wordWrap());
        // The example as the label holds it, read back with plain spaces and no joiners.
        QString plain = text;
        // A no-break space is swapped one for one, but removing a word joiner shortens the string,
        // so positions in plain can't be used in text as they stand.
        plain.replace(QChar(0x00A0), u' ').remove(QChar(0x2060));
        const qsizetype plainStart = plain.indexOf(example);
        QVERIFY(plainStart >= 0);
        qsizetype start = 0;
        // Walks the label's own text and counts the characters that aren't joiners until it has
        // passed plainStart of them. With one joiner at position 2, position 5 in plain becomes 6
        // in text.
        for (qsizetype seen = 0; seen < plainStart; ++start)
            seen += text.at(start) != QChar(0x2060);
        qsizetype end = start;
        for (qsizetype seen = 0; seen < example.size(); ++end)
            seen += text.at(end) != QChar(0x2060);

        const QFontMetrics metrics(editor.lblHint->font());
        // Starts one pixel wider than the example, since a narrower line could not hold it whole,
        // and tries widths up to 460 in steps of 7 to move the wrap points about.
        for (int width = metrics.horizontalAdvance(example) + 1; width <= 460; width += 7) {
            QTextLayout layout(text, editor.lblHint->font());
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            // end is one past the example's last character, hence end - 1. The same line number at
            // both ends means that no break fell between them.
            QCOMPARE(layout.lineForTextPosition(int(start)).lineNumber(),
                     layout.lineForTextPosition(int(end - 1)).lineNumber());
        }
    }

    void theSwitchesAreStoredWithTheList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pronunciations.txt"_s);
        write(path, "# mine\n#rule featuring\nAC/DC = A C D C\n");
        FakeMessages messages;
        {
            frmPronunciations editor(path, messages);
            QVERIFY(editor.chkFeaturing->isChecked());
            QVERIFY(!editor.chkDropRemarks->isChecked());
            // The rule line has become a ticked box and is gone from the text, while the remark,
            // also starting with #, stays where the user can edit it.
            QCOMPARE(editor.txtList->toPlainText(), u"# mine\nAC/DC = A C D C\n"_s);
            editor.chkFeaturing->setChecked(false);
            editor.chkDropRemarks->setChecked(true);
            editor.chkUnderscoreAsSpace->setChecked(true);
            editor.cmdSave->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(editor.cleanUps(),
                     (NameCleanUp::Rules{Rule::DropRemarks, Rule::UnderscoreAsSpace}));
            QCOMPARE(editor.pairs(), (QList<Pronunciation>{{u"AC/DC"_s, u"A C D C"_s}}));
        }
        // The rule lines are written ahead of the list, although the file first had its rule after
        // the remark.
        QCOMPARE(contents(path),
                 "#rule drop-remarks\n#rule underscore-as-space\n# mine\nAC/DC = A C D C\n"_ba);
        QVERIFY(messages.shown.isEmpty());

        // A second editor on the same file shows that the state came back from disk and not from
        // the first window.
        frmPronunciations again(path, messages);
        QVERIFY(again.chkDropRemarks->isChecked());
        QVERIFY(again.chkUnderscoreAsSpace->isChecked());
        QVERIFY(!again.chkFeaturing->isChecked());
        QCOMPARE(again.txtList->toPlainText(), u"# mine\nAC/DC = A C D C\n"_s);
    }

    void anUnreadableFileKeepsItsSwitches()
    {
        QTemporaryDir dir;
        FakeMessages messages;
        // A folder's path stands in for the file: it exists but can't be opened as a list.
        frmPronunciations unreadable(dir.path(), messages);
        QVERIFY(!unreadable.chkDropRemarks->isEnabled());
        QVERIFY(!unreadable.chkFeaturing->isEnabled());
    }

    // What the editor saved is what the voice test reads the selected entry with.
    void theVoiceTestUsesThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pronunciations.txt"_s);
        FakeMessages messages;
        frmPronunciations editor(path, messages);
        editor.chkDropTrackNumbers->setChecked(true);
        editor.chkDropRemarks->setChecked(true);
        editor.txtList->setPlainText(u"Sigur Rós = Sigur Ross"_s);
        QVERIFY(editor.save());

        PlaylistModel jingles;
        ShowSettings settings({{u"de"_s, u"German"_s, u"de"_s}}, jingles);
        settings.setPronunciations(editor.pairs(), editor.cleanUps());
        FakePlaylist playlist;
        playlist.add(u"Sigur Rós & Amiina - 03 - Glósóli (Live)"_s, u"/music/x.flac"_s);
        playlist.select(0);
        const SettingsValues& v = settings.values();
        const ShowState state;
        // Each edit shows in the phrase: the pair turns Rós into Ross, the track number rule drops
        // "03 -", the remarks rule drops "(Live)", and the German voice says & as "und".
        QCOMPARE(VoiceTest::phrase(settings, playlist, state, dir.path()),
                 v.text1 + u" Sigur Ross und Amiina "_s + v.text2 + u" Glósóli"_s);
    }
};

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFrmPronunciations)
#include "tst_frmpronunciations.moc"
