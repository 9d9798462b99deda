/*
 * Turns a list of locations into playlist entries, keeping their order. Each location is sent by
 * its form to addAddress() or addLocalFile(), and a playlist file goes on from there to
 * addPlaylist(). All of them write to the same OpenedEntries: a location adds either entries or
 * exactly one failure line, and a failure does not stop the locations after it.
 */
#include "desktop/OpenedEntries.h"

#include "desktop/DroppedFiles.h"
#include "desktop/Locations.h"
#include "desktop/MediaTypes.h"
#include "platform/TextFile.h"
#include "playlist/EntryLocation.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistRules.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString failure(const QString& location, const QString& reason)
{
    return u"\""_s + location + u"\": "_s + reason;
}

// Entries written relative to the playlist lead into its folder, wherever the player's working
// folder is; addresses and Windows paths stay as written.
PlaylistEntry fromPlaylist(PlaylistEntry entry, const QDir& folder)
{
    const QString& path = entry.path;
    // The Windows check is needed because a path with a drive letter counts as relative on other
    // systems. In a playlist in /m/a the entry ../b/x.mp3 becomes /m/b/x.mp3.
    if (!Locations::hasScheme(path) && !EntryLocation::isWindowsPath(path) &&
        QDir::isRelativePath(path))
        entry.path = QDir::cleanPath(folder.absoluteFilePath(path));
    return entry;
}

void addPlaylist(const QString& path, OpenedEntries& opened)
{
    const TextFile::ReadResult file = TextFile::read(path);
    if (!file.ok) {
        opened.failures << failure(path, u"the playlist could not be read: "_s + file.error);
        return;
    }
    const M3uFormat::ReadResult read = M3uFormat::read(file.bytes);
    // Reported as a failure, since the location would otherwise add nothing without a word.
    if (read.entries.isEmpty()) {
        opened.failures << failure(path, u"the playlist holds no entries"_s);
        return;
    }
    // Made absolute first, so the entries do not depend on the working folder.
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const PlaylistEntry& entry : read.entries)
        opened.entries << fromPlaylist(entry, folder);
}

void addLocalFile(const QString& path, OpenedEntries& opened)
{
    const QFileInfo info(path);
    // Existence is tested before readability, because a missing file is not readable either and
    // would get the wrong reason.
    if (!info.exists()) {
        opened.failures << failure(path, u"there is no such file or folder"_s);
        return;
    }
    if (!info.isReadable()) {
        opened.failures << failure(path, u"it may not be read"_s);
        return;
    }
    // The file test lets a folder whose name looks like a playlist be searched as a folder.
    if (info.isFile() && isPlaylistFileName(info.fileName())) {
        addPlaylist(path, opened);
        return;
    }
    // Goes through the same function as a drop, so both accept the same files.
    const QList<PlaylistEntry> found = droppedEntries({QUrl::fromLocalFile(path)});
    if (found.isEmpty()) {
        opened.failures << failure(path, info.isDir() ? u"the folder holds no audio files"_s
                                                      : u"it is no audio file or playlist"_s);
        return;
    }
    opened.entries << found;
}

// A line break inside an entry would split it in two in every playlist and setup file saved.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

void addAddress(const QString& address, OpenedEntries& opened)
{
    if (hasControlCharacter(address)) {
        // The text is simplified so that a line break in the address cannot split the failure
        // line.
        opened.failures << failure(address.simplified(), u"this address cannot be played"_s);
        return;
    }
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file"_s) {
        // Files of other hosts are not reachable as files.
        const QString host = url.host().toLower();
        // The path comes out decoded, so %20 is a space again, and is then treated like any local
        // path, playlists and folders included.
        if (url.isValid() && (host.isEmpty() || host == u"localhost"_s))
            addLocalFile(QDir::cleanPath(url.path()), opened);
        else
            opened.failures << failure(address, u"this address cannot be played"_s);
        return;
    }
    // A streamed address needs a host as well as a supported scheme.
    if (!url.isValid() || url.host().isEmpty() || !supportedUriSchemes().contains(scheme)) {
        opened.failures << failure(address, u"this address cannot be played"_s);
        return;
    }
    const QString name = EntryLocation::streamName(address);
    // Without a name to show, the address itself becomes the title.
    opened.entries << PlaylistEntry{name.isEmpty() ? address : name, address};
}

} // namespace

OpenedEntries openedEntries(const QStringList& locations)
{
    OpenedEntries opened;
    for (const QString& location : locations) {
        if (Locations::hasScheme(location))
            addAddress(location, opened);
        else
            addLocalFile(location, opened);
    }
    return opened;
}
