/*
 * Runs the save and load commands from the file dialog to the final message. Saving takes the
 * entries from the target, checks that they fit the line format, and writes them in one call.
 * Loading reads the whole file through PlaylistLoader before it touches the target. In both, the
 * browse folder is set only after the step that can fail, and an empty file name ends the command
 * silently.
 */
#include "playlist/PlaylistFileCommands.h"

#include "platform/IFileDialogs.h"
#include "platform/IMessages.h"
#include "platform/TextFile.h"
#include "playlist/FileCommandReport.h"
#include "playlist/IBrowseFolder.h"
#include "playlist/IPlaylistFileTarget.h"
#include "playlist/M3uFormat.h"
#include "playlist/PlaylistLoader.h"
#include "playlist/PlaylistRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PlaylistFileCommands", text);
}

// The first entry whose name or path would break its line, -1 when none does.
qsizetype firstUnwritable(const QList<PlaylistEntry>& entries)
{
    // The format gives a name and a path one line each, so a line break inside either would be
    // read back as a separate line.
    for (qsizetype k = 0; k < entries.size(); ++k) {
        if (hasLineBreak(entries[k].name) || hasLineBreak(entries[k].path))
            return k;
    }
    return -1;
}

} // namespace

PlaylistFileCommands::PlaylistFileCommands(IPlaylistFileTarget& target, IBrowseFolder& folder,
                                           IFileDialogs& dialogs, IMessages& messages)
    : m_target(target), m_folder(folder), m_dialogs(dialogs), m_messages(messages)
{}

FileDialogRequest PlaylistFileCommands::saveRequest()
{
    return {u"Choose filename to save playlist..."_s, u"M3U Playlists (*.M3U)"_s, u"*.M3U"_s,
            u"m3u"_s};
}

FileDialogRequest PlaylistFileCommands::loadRequest()
{
    // Other players write .m3u8 too; the dialog matches either in any letter case.
    return {u"Choose filename to load playlist..."_s, u"M3U Playlists (*.M3U *.M3U8)"_s,
            u"*.M3U *.M3U8"_s, u"m3u"_s};
}

QString PlaylistFileCommands::folderOf(const QString& fileName)
{
    // Changing separators keeps the length, so the length of the bare file name can be cut off the
    // end: "/music/a.m3u" has 12 characters, less 5 leaves "/music/".
    const QString native = QDir::toNativeSeparators(fileName);
    return native.left(native.size() - QFileInfo(fileName).fileName().size());
}

bool PlaylistFileCommands::savePlaylist()
{
    const QString fileName = m_dialogs.getSaveFileName(saveRequest());
    if (fileName.isEmpty())
        return false;
    const FileCommandReport report(m_messages, tr("Save Playlist"), fileName);
    const QList<PlaylistEntry> entries = m_target.entries();
    // Checked before the file is opened for writing, so a refused save does not touch an existing
    // file.
    if (const qsizetype bad = firstUnwritable(entries); bad >= 0) {
        // Positions are counted from 0 in the list and from 1 in the message.
        report.warning(tr("The playlist was not saved: entry %1, \"%2\", holds a line break, "
                          "which a playlist file cannot hold.\n\nRemove that entry and save "
                          "again.")
                           .arg(bad + 1)
                           .arg(shownText(entries[bad].path)));
        return false;
    }
    const QString error = TextFile::write(fileName, M3uFormat::write(entries));
    if (!error.isEmpty()) {
        // Both texts go into one arg() call, so a "%2" within the file name is not taken for the
        // place of the error text.
        report.warning(tr("The playlist could not be saved to\n\n\"%1\"\n\n%2\n\n"
                          "An existing file of that name is left as it was.")
                           .arg(report.shownName(), error));
        return false;
    }
    m_folder.setBrowseFolder(folderOf(fileName));
    return true;
}

bool PlaylistFileCommands::loadPlaylist()
{
    const QString fileName = m_dialogs.getOpenFileName(loadRequest());
    if (fileName.isEmpty())
        return false;
    const FileCommandReport report(m_messages, tr("Load Playlist"), fileName);
    const PlaylistLoader::Result read = PlaylistLoader::load(fileName);
    if (!read.ok) {
        report.warning(tr("The playlist\n\n\"%1\"\n\ncould not be read: %2\n\n"
                          "The playlist was not changed.")
                           .arg(report.shownName(), read.error));
        return false;
    }
    // Reached only with a complete result, so a failed read leaves the current playlist in place.
    m_target.replaceEntries(read.entries);
    m_folder.setBrowseFolder(folderOf(fileName));
    QStringList notes;
    if (read.full) {
        // The single arg() fills both places marked %1 with the same number.
        notes.append(tr("It holds more than %1 entries, the most a playlist holds: the first %1 "
                        "were loaded and the rest left out.")
                         .arg(maxEntries));
    }
    // The limit note comes first, so listing() cannot cut it off when there are many notes about
    // nested playlists.
    notes.append(read.notes);
    if (!notes.isEmpty()) {
        // These notes do not make the load fail: the entries are already in the playlist and the
        // command still returns true.
        report.warning(tr("The playlist\n\n\"%1\"\n\nwas loaded, but:").arg(report.shownName()) +
                       u"\n\n"_s + FileCommandReport::listing(notes));
    }
    return true;
}
