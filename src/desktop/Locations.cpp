#include "desktop/Locations.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Locations {

bool hasScheme(const QString& text)
{
    static const QRegularExpression scheme(u"^(?:[A-Za-z][A-Za-z0-9+.-]+://|file:/)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(text).hasMatch();
}

QString absoluteLocation(const QString& argument, const QString& workingDir)
{
    if (hasScheme(argument))
        return argument;
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(argument));
}

bool isWindowsAbsolute(const QString& path)
{
    static const QRegularExpression windows(u"^(?:[A-Za-z]:[\\\\/]|\\\\\\\\)"_s);
    return windows.match(path).hasMatch();
}

QUrl urlOf(const QString& location)
{
    if (location.isEmpty())
        return {};
    if (hasScheme(location))
        return QUrl(location);
    return QUrl::fromLocalFile(QFileInfo(location).absoluteFilePath());
}

} // namespace Locations
