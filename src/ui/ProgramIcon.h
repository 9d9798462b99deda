#pragma once

#include <QIcon>

namespace ProgramIcon {

// The program's icon for every window: the scalable picture and the 64 px one the icon theme
// is given, built in so that an uninstalled program shows it too.
QIcon icon();

} // namespace ProgramIcon
