#pragma once

#include <QString>
#include <QUrl>

// Where an entry or an argument leads: a local path or an address. Pure text rules; no file is
// looked at.
namespace Locations {

// True for text that begins with a URL scheme of two letters or more and "://", or with
// "file:/". A Windows drive ("C:\") is no scheme.
bool hasScheme(const QString& text);

// An argument as another process needs it: an address as given, a path made absolute against
// workingDir and cleaned.
QString absoluteLocation(const QString& argument, const QString& workingDir);

// A path written on Windows with a drive or a server ("C:\...", "\\server\..."): no folder here
// makes it whole.
bool isWindowsAbsolute(const QString& path);

// The URL of a location: the address itself, or file:// of the path, made absolute against the
// working folder.
QUrl urlOf(const QString& location);

} // namespace Locations
