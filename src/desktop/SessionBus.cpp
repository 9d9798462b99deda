/*
 * Looks for a session bus by environment and file system only, without connecting to one.
 */
#include "desktop/SessionBus.h"

#include <QFileInfo>
#include <QString>

bool sessionBusAvailable()
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
           (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")));
}
