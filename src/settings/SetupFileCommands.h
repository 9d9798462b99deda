#pragma once

class EntryFolder;
class IFileDialogs;
class IMessages;
class IPlaylistFileTarget;
class ISetupFileTarget;
struct FileDialogRequest;
class QString;

// Save Setup (cmdSaveSet) and Load Setup (cmdLoadSet): the playlist's paths, the value fields
// and Pfad to and from a setup file chosen in the file dialog; a loaded Pfad is entered as the
// folder relative entries lead from. A command that fails tells the user why and changes
// nothing.
class SetupFileCommands
{
public:
    SetupFileCommands(IPlaylistFileTarget& playlist, ISetupFileTarget& target, EntryFolder& folder,
                      IFileDialogs& dialogs, IMessages& messages);

    // True when a file was written.
    bool saveSetup();
    // True when a file was read and its values taken over.
    bool loadSetup();

    static FileDialogRequest saveRequest();
    static FileDialogRequest loadRequest();
    static QString incompatibleTitle();
    static QString incompatibleText();

private:
    IPlaylistFileTarget& m_playlist;
    ISetupFileTarget& m_target;
    EntryFolder& m_folder;
    IFileDialogs& m_dialogs;
    IMessages& m_messages;
};
