// The notification's switch in the player's window menu.
#include "ShowData.h"

#include "ui/NotifyMenuItem.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNotifyMenuItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placedBeforeTheLastPart();
    void writesAndFollowsTheSettings();
};

void TestNotifyMenuItem::placedBeforeTheLastPart()
{
    ShowData show;
    QMenu menu;
    menu.addAction(u"Minimize"_s);
    menu.addSeparator();
    menu.addAction(u"Start at..."_s);
    menu.addSeparator();
    menu.addAction(u"About Vandrel..."_s);
    // The new entry takes index 3, where the second separator stood. Minimize, the first separator
    // and Start at keep 0 to 2, while that separator and About move to 4 and 5.
    QAction* item = NotifyMenuItem::add(menu, show.settings);
    QCOMPARE(menu.actions().indexOf(item), 3);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
}

void TestNotifyMenuItem::writesAndFollowsTheSettings()
{
    ShowData show;
    QMenu menu;
    QAction* item = NotifyMenuItem::add(menu, show.settings);
    // With no separator to go in front of, the item is added on its own.
    QCOMPARE(menu.actions(), QList<QAction*>{item});
    item->trigger();
    QVERIFY(show.settings.values().notify);
    item->trigger();
    QVERIFY(!show.settings.values().notify);

    // A setup loaded with it on.
    SettingsValues loaded = show.settings.values();
    // This change reaches the settings without a trigger, so the check mark has to follow the
    // stored value.
    loaded.notify = true;
    show.settings.setValues(loaded);
    QVERIFY(item->isChecked());
}

QTEST_MAIN(TestNotifyMenuItem)
#include "tst_notifymenuitem.moc"
