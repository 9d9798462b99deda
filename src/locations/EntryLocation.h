#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

// Where the text of a playlist entry, an argument or an opened address leads. The text stays
// as it was read, so Save PL writes it back unchanged; it is resolved only at its use, against
// the folder that the caller names. Pure text rules, except that resolve looks whether a file
// exists; the process's working folder is never read here.
namespace EntryLocation {

enum class Kind
{
    // A file on this system: a path, absolute or relative, or a file:// URL of this computer.
    File,
    // An http:// or https:// URL, played as a stream.
    Stream,
    // An absolute Windows path (C:\..., \\server\..., file:///C:/..., file://server/...): it
    // cannot exist here.
    WindowsPath,
    // An address with any other scheme: nothing here opens it.
    Address
};

// True for text that begins with a URL scheme and "://", or with "file:". A scheme is an ASCII
// letter followed by letters, digits, '+', '-' or '.', two characters at least, so that a
// Windows drive ("C:\", "C://") is none, and neither is a file name with a colon
// ("Song:Live.mp3", "Take 1: live.mp3").
bool hasScheme(const QString& text);

Kind kind(const QString& entry);
bool isStream(const QString& entry);
bool isWindowsPath(const QString& entry);

// True for an entry that names a file from some folder: not empty, no address, and neither
// rooted ("/", "\") nor on a Windows drive.
bool isRelative(const QString& entry);

// The decoded path of a file:// URL of this computer (no host, or "localhost"); none for any
// other text.
std::optional<QString> localPath(const QString& address);

// The absolute local path of a file entry (file:// URLs decoded, relative paths taken in folder;
// a Windows-relative path whose form as written does not exist is tried with '\' read as '/'),
// any other entry unchanged. Empty for an empty entry. A file:// URL whose name is no text
// stays a URL (see location).
QString resolve(const QString& entry, const QString& folder);

// An argument as another process needs it: an address as given, a path made absolute against
// folder and cleaned.
QString absoluteLocation(const QString& argument, const QString& folder);
// The same for an argument in the system's bytes, which need not be text.
QString absoluteLocation(const QByteArray& argument, const QString& folder);

// The URL of a resolved location: file:// for a local file, the stream's own for a stream;
// empty for a Windows path, another address, or a location that is not absolute.
QUrl url(const QString& location);

// The bytes by which the system names the file of a location: a file:// URL's path
// percent-decoded, any other text in the file-name encoding.
QByteArray nativePath(const QString& location);

// Whether a name in the system's bytes is text, as Qt's file classes need it: valid UTF-8
// here. They pass over the other names (old Latin-1 media, say) or lose their bytes.
bool isText(QByteArrayView nativePath);

// The location of an absolute path in the system's bytes: the path itself when it is text,
// else a file:// URL with the bytes percent-encoded, so that they reach the playlist, its files
// and GStreamer unchanged and show with replacement characters.
QString location(const QByteArray& nativePath);
// The location of a file:// URL: its local path, or the URL where that is no text.
QString location(const QUrl& fileUrl);

} // namespace EntryLocation
