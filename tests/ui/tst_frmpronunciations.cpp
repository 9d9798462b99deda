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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using NameCleanUp::Rule;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        QCOMPARE(contents(path),
                 "#rule drop-remarks\n#rule underscore-as-space\n# mine\nAC/DC = A C D C\n"_ba);
        QVERIFY(messages.shown.isEmpty());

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
        QCOMPARE(VoiceTest::phrase(settings, playlist, state, dir.path()),
                 v.text1 + u" Sigur Ross und Amiina "_s + v.text2 + u" Glósóli"_s);
    }
};

QTEST_MAIN(TestFrmPronunciations)
#include "tst_frmpronunciations.moc"
