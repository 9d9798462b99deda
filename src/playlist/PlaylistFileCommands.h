#pragma once

class IBrowseFolder;
class IFileDialogs;
class IMessages;
class IPlaylistFileTarget;
struct FileDialogRequest;
class QString;

// Save PL (cmdSavePL) and Load PL (cmdOpenPL): the playlist to and from an M3U file chosen in the
// file dialog. A command that fails tells the user why and changes nothing; the browse folder
// becomes the chosen file's folder only after success.
class PlaylistFileCommands
{
public:
    PlaylistFileCommands(IPlaylistFileTarget& target, IBrowseFolder& folder, IFileDialogs& dialogs,
                         IMessages& messages);

    // True when a file was written.
    bool savePlaylist();
    // True when a file was read and the playlist replaced.
    bool loadPlaylist();

    static FileDialogRequest saveRequest();
    static FileDialogRequest loadRequest();
    // The folder of a chosen file name, ending in the folder separator.
    static QString folderOf(const QString& fileName);

private:
    IPlaylistFileTarget& m_target;
    IBrowseFolder& m_folder;
    IFileDialogs& m_dialogs;
    IMessages& m_messages;
};
