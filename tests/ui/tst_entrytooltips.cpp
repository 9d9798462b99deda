#include "ui/EntryToolTips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

class TestEntryToolTips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheCallersTextForTheRowUnderTheMouse_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tip");
        QTest::newRow("a text of its own") << 1 << u"Loudness -9.0 LUFS, gain -9.0 dB"_s;
        // Without one, the model's tooltip shows as before.
        QTest::newRow("the model's") << 0 << u"model tip"_s;
        QTest::newRow("none") << 2 << QString();
    }
    void showsTheCallersTextForTheRowUnderTheMouse()
    {
        QFETCH(int, row);
        QFETCH(QString, tip);
        QStandardItemModel model;
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
            model.appendRow(new QStandardItem(name));
        model.item(0)->setToolTip(u"model tip"_s);
        QListView view;
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<int> asked;
        new EntryToolTips(
            view,
            [&asked](int k) {
                asked << k;
                return k == 1 ? u"Loudness -9.0 LUFS, gain -9.0 dB"_s : QString();
            },
            &view);

        const QPoint at = view.visualRect(model.index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        QCOMPARE(asked, QList<int>{row});
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        QToolTip::hideText();
    }

    void asksNothingBelowTheRows()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(u"a"_s));
        QListView view;
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int asked = 0;
        new EntryToolTips(
            view,
            [&asked](int) {
                ++asked;
                return u"x"_s;
            },
            &view);
        const QPoint below(10, 190);
        QHelpEvent help(QEvent::ToolTip, below, view.viewport()->mapToGlobal(below));
        QApplication::sendEvent(view.viewport(), &help);
        QCOMPARE(asked, 0);
    }
};

QTEST_MAIN(TestEntryToolTips)
#include "tst_entrytooltips.moc"
