#include "playlist/PlaylistFileCommands.h"

#include "platform/IFileDialogs.h"
#include "platform/IMessages.h"
#include "platform/TextFile.h"
#include "playlist/IPlaylistFileTarget.h"
#include "playlist/M3uFormat.h"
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

} // namespace

PlaylistFileCommands::PlaylistFileCommands(IPlaylistFileTarget& target, IFileDialogs& dialogs,
                                           IMessages& messages)
    : m_target(target), m_dialogs(dialogs), m_messages(messages)
{}

FileDialogRequest PlaylistFileCommands::saveRequest()
{
    return {u"Choose filename to save playlist..."_s, u"M3U Playlists (*.M3U)"_s, u"*.M3U"_s,
            u"m3u"_s};
}

FileDialogRequest PlaylistFileCommands::loadRequest()
{
    FileDialogRequest request = saveRequest();
    request.title = u"Choose filename to load playlist..."_s;
    return request;
}

QString PlaylistFileCommands::folderOf(const QString& fileName)
{
    const QString native = QDir::toNativeSeparators(fileName);
    return native.left(native.size() - QFileInfo(fileName).fileName().size());
}

bool PlaylistFileCommands::savePlaylist()
{
    const QString fileName = m_dialogs.getSaveFileName(saveRequest());
    if (fileName.isEmpty())
        return false;
    const QString error = TextFile::write(fileName, M3uFormat::write(m_target.entries()));
    if (!error.isEmpty()) {
        m_messages.warning(tr("Save Playlist"),
                           tr("The playlist could not be saved to\n\n\"%1\"\n\n%2\n\n"
                              "An existing file of that name is left as it was.")
                               .arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    m_target.setBrowseFolder(folderOf(fileName));
    return true;
}

bool PlaylistFileCommands::loadPlaylist()
{
    const QString fileName = m_dialogs.getOpenFileName(loadRequest());
    if (fileName.isEmpty())
        return false;
    const TextFile::ReadResult file = TextFile::read(fileName);
    if (!file.ok) {
        m_messages.warning(tr("Load Playlist"),
                           tr("The playlist\n\n\"%1\"\n\ncould not be read: %2\n\n"
                              "The playlist was not changed.")
                               .arg(QDir::toNativeSeparators(fileName), file.error));
        return false;
    }
    const M3uFormat::ReadResult read = M3uFormat::read(file.bytes);
    m_target.replaceEntries(read.entries);
    m_target.setBrowseFolder(folderOf(fileName));
    if (read.dropped > 0) {
        m_messages.warning(
            tr("Load Playlist"),
            tr("The playlist\n\n\"%1\"\n\nholds %2 entries, but a playlist holds at most %3. "
               "The first %3 were loaded; the other %4 were left out.")
                .arg(QDir::toNativeSeparators(fileName),
                     QString::number(read.entries.size() + read.dropped),
                     QString::number(maxEntries), QString::number(read.dropped)));
    }
    return true;
}
