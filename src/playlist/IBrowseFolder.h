#pragma once

#include <QString>

// Pfad, the folder the file browser opens in; the file commands set it to the folder of the
// file they read or wrote.
class IBrowseFolder
{
public:
    virtual ~IBrowseFolder() = default;

    virtual QString browseFolder() const = 0;
    virtual void setBrowseFolder(const QString& folder) = 0;
};
