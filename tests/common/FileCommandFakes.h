#pragma once

#include "platform/IFileDialogs.h"
#include "platform/IMessages.h"
#include "playlist/IBrowseFolder.h"
#include "playlist/IPlaylistFileTarget.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/resource.h>

#include <csignal>

// A file dialog that answers with a prepared file name and records what it was asked.
class FakeFileDialogs : public IFileDialogs
{
public:
    // One answer serves all three dialogs, so a test that opens several in turn must change it
    // between them.
    QString answer;
    QList<FileDialogRequest> saveRequests;
    QList<FileDialogRequest> openRequests;
    QStringList folderRequests;

    QString getSaveFileName(const FileDialogRequest& request) override
    {
        saveRequests.append(request);
        return answer;
    }
    QString getOpenFileName(const FileDialogRequest& request) override
    {
        openRequests.append(request);
        return answer;
    }
    QString getExistingDirectory(const QString& title) override
    {
        folderRequests.append(title);
        return answer;
    }
};

class FakeMessages : public IMessages
{
public:
    struct Message
    {
        QString title;
        QString text;
    };
    QList<Message> shown;

    void warning(const QString& title, const QString& text) override
    {
        shown.append({title, text});
    }
};

class FakePlaylistTarget : public IPlaylistFileTarget, public IBrowseFolder
{
public:
    QList<PlaylistEntry> list;
    QString folder;
    // Tells a replacement by an equal list from no replacement at all.
    int replaceCalls = 0;

    QList<PlaylistEntry> entries() const override { return list; }
    void replaceEntries(const QList<PlaylistEntry>& e) override
    {
        list = e;
        ++replaceCalls;
    }
    QString browseFolder() const override { return folder; }
    void setBrowseFolder(const QString& f) override { folder = f; }
};

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// While it lives, no file of this process may grow beyond `bytes`: writes past that fail as on
// a full disk. Works for root too, where permissions would not stop a write.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
        // code under test can handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
