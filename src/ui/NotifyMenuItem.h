#pragma once

class QAction;
class QMenu;
class ShowSettings;

// The switch of the desktop notification, a check box in the player's window menu: it writes
// into the settings at once and shows what a loaded setup holds.
namespace NotifyMenuItem {

// Put before the menu's last part (About), or at its end when it has no parts.
QAction* add(QMenu& menu, ShowSettings& settings);

} // namespace NotifyMenuItem
