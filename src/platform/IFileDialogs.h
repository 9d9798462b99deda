#pragma once

#include <QString>

// What a file command asks of the file dialog.
struct FileDialogRequest
{
    QString title;
    QString filterDescription; // e.g. "M3U Playlists (*.M3U)"
    QString pattern;           // e.g. "*.M3U"
    QString defaultSuffix;     // appended to a typed name without an extension, e.g. "m3u"
};

// The Open and Save file dialogs. Both give the chosen full file name, or empty text when the
// user cancelled.
class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;

    // Asks before replacing an existing file.
    virtual QString getSaveFileName(const FileDialogRequest& request) = 0;
    // Also gives a typed name of a file that does not exist.
    virtual QString getOpenFileName(const FileDialogRequest& request) = 0;
    // A folder that exists, or empty text when the user cancelled.
    virtual QString getExistingDirectory(const QString& title) = 0;
};
