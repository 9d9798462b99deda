#pragma once

class IFileDialogs;
class IMessages;
class ISetupFileTarget;
struct FileDialogRequest;
class QString;

// Save Setup (cmdSaveSet) and Load Setup (cmdLoadSet): the playlist's paths, the value fields
// and Pfad to and from a setup file chosen in the file dialog. A command that fails tells the
// user why and changes nothing.
class SetupFileCommands
{
public:
    SetupFileCommands(ISetupFileTarget& target, IFileDialogs& dialogs, IMessages& messages);

    // True when a file was written.
    bool saveSetup();
    // True when a file was read and its values taken over.
    bool loadSetup();

    static FileDialogRequest saveRequest();
    static FileDialogRequest loadRequest();
    static QString incompatibleTitle();
    static QString incompatibleText();

private:
    ISetupFileTarget& m_target;
    IFileDialogs& m_dialogs;
    IMessages& m_messages;
};
