/*
 * Tells addresses from paths by their text alone and makes paths independent of the working
 * directory.
 */
#include "desktop/Locations.h"

#include <QDir>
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
    // An absolute argument ignores workingDir; "../b.mp3" against "/music/a" becomes
    // "/music/b.mp3".
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(argument));
}

} // namespace Locations
