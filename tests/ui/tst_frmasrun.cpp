// The as-run log's window: its switch and the export of a range of days.
#include "FileCommandFakes.h"
#include "ShowData.h"

#include "player/AsRunCsv.h"
#include "ui/frmAsRun.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Fixture : ShowData
{
    Fixture()
    {
        for (int day = 1; day <= 3; ++day) {
            QFile f(AsRunCsv::dayFile(dir.path(), QDate(2024, 3, day)));
            if (f.open(QIODevice::WriteOnly))
                f.write(AsRunCsv::header().toUtf8() + "line " + QByteArray::number(day) + "\r\n");
        }
    }

    QTemporaryDir dir;
    FakeMessages messages;
    FakeFileDialogs dialogs;
    frmAsRun window{settings, messages, dialogs, dir.path(), QDate(2024, 3, 3)};
};

} // namespace

class TestFrmAsRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchWritesTheSetting()
    {
        Fixture f;
        QVERIFY(!f.window.chkAsRunLog->isChecked());
        f.window.chkAsRunLog->click();
        QVERIFY(f.settings.values().asRunLog);
        f.window.chkAsRunLog->click();
        QVERIFY(!f.settings.values().asRunLog);
    }

    void exportRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("today alone") << QDate(2024, 3, 3) << QDate(2024, 3, 3) << "line 3\r\n"_ba;
        QTest::newRow("two days") << QDate(2024, 3, 1) << QDate(2024, 3, 2)
                                  << "line 1\r\nline 2\r\n"_ba;
        QTest::newRow("dates the wrong way round")
            << QDate(2024, 3, 3) << QDate(2024, 3, 2) << "line 2\r\nline 3\r\n"_ba;
        QTest::newRow("days without a file") << QDate(2024, 2, 1) << QDate(2024, 2, 28) << ""_ba;
    }

    void exportRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QByteArray, lines);
        Fixture f;
        f.dialogs.answer = f.dir.filePath(u"out.csv"_qs);
        f.window.dtpFrom->setDate(from);
        f.window.dtpTo->setDate(to);
        f.window.cmdExport->click();
        QCOMPARE(f.dialogs.saveRequests.size(), 1);
        QCOMPARE(f.dialogs.saveRequests.first().defaultSuffix, u"csv"_qs);
        QFile out(f.dialogs.answer);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), AsRunCsv::header().toUtf8() + lines);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void cancelledOrFailedExport()
    {
        Fixture f;
        f.window.cmdExport->click();
        QVERIFY(f.messages.shown.isEmpty());
        f.dialogs.answer = f.dir.filePath(u"no/such/folder/out.csv"_qs);
        f.window.cmdExport->click();
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown.first().text.contains(u"out.csv"_qs));
    }
};

QTEST_MAIN(TestFrmAsRun)
#include "tst_frmasrun.moc"
