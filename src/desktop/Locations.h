#pragma once

#include <QString>

// Where an entry or an argument leads: a local path or an address. Pure text rules; no file is
// looked at.
namespace Locations {

// True for text that begins with a URL scheme of two letters or more and "://", or with
// "file:/". A Windows drive ("C:\") is no scheme.
bool hasScheme(const QString& text);

// An argument as another process needs it: an address as given, a path made absolute against
// workingDir and cleaned.
QString absoluteLocation(const QString& argument, const QString& workingDir);

} // namespace Locations
