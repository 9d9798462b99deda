/*
 * Builds a checkable menu entry tied both ways to the notify setting: a toggle writes the setting,
 * a change of the settings sets the check mark.
 */
#include "ui/NotifyMenuItem.h"

#include "settings/ShowSettings.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace NotifyMenuItem {

QAction* add(QMenu& menu, ShowSettings& settings)
{
    auto* item = new QAction(u"Notify when a track starts"_s, &menu);
    item->setCheckable(true);
    item->setChecked(settings.values().notify);
    item->setToolTip(u"Shows the desktop's notification with the artist, the title and the "
                     "cover of each track as it starts."_s);
    // Left null when the menu has no separator, and insertAction then appends.
    QAction* before = nullptr;
    const QList<QAction*> items = menu.actions();
    for (auto it = items.crbegin(); it != items.crend() && !before; ++it) {
        if ((*it)->isSeparator())
            before = *it;
    }
    menu.insertAction(before, item);
    QObject::connect(item, &QAction::toggled, &settings,
                     [&settings](bool on) { settings.set(&SettingsValues::notify, on); });
    // setChecked emits toggled only when the state differs, so the two connections cannot call
    // each other without end.
    QObject::connect(&settings, &ShowSettings::changed, item,
                     [item, &settings] { item->setChecked(settings.values().notify); });
    return item;
}

} // namespace NotifyMenuItem
