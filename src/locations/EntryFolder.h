#pragma once

#include <QString>

// The folder that relative entries lead from: the folder the program started in, until the
// show or Load Setup enters the browse folder. Only this value changes; the process's working
// folder stays where it was.
class EntryFolder
{
public:
    explicit EntryFolder(QString start);

    // From now on relative entries lead from `folder` (itself relative to the folder now),
    // when it is a folder that can be entered; otherwise nothing changes.
    void enter(const QString& folder);
    // Absolute, with links resolved, without a trailing separator.
    const QString& path() const { return m_path; }

private:
    QString m_path;
};
