#pragma once

#include <QString>
#include <QUrl>

// Where a playlist entry leads when it is played, announced or reported. The entry's text stays
// as it was read, so Save PL writes it back unchanged; it is resolved only at its use, against
// the folder the sequencer has made the working folder.
namespace EntryLocation {

enum class Kind
{
    // A file on this system: a path, absolute or relative, or a file:// URL.
    File,
    // An http:// or https:// URL, played as a stream.
    Stream,
    // An absolute Windows path (C:\..., \\server\...): it cannot exist here.
    WindowsPath
};

Kind kind(const QString& entry);
bool isStream(const QString& entry);
bool isWindowsPath(const QString& entry);

// The absolute local path of a file entry (file:// URLs decoded, relative paths taken in folder;
// a Windows-relative path whose form as written does not exist is tried with '\' read as '/'),
// a stream's URL unchanged, a Windows path unchanged. Empty for an empty entry.
QString resolve(const QString& entry, const QString& folder);

// The URL of a resolved location: file:// for a local file, the stream's own for a stream;
// empty for a Windows path, or a location that is not absolute.
QUrl url(const QString& location);

// A name for a stream entry: its last path segment, decoded and without an extension, or its
// host when the path names nothing.
QString streamName(const QString& url);

} // namespace EntryLocation
