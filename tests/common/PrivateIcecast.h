#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An Icecast server of the test's own: started on a free loopback port with a configuration,
// folders and passwords made for it, stopped and removed with the object. As root it gives
// up its rights to nobody, as Icecast insists.
class PrivateIcecast
{
public:
    PrivateIcecast();
    ~PrivateIcecast();
    PrivateIcecast(const PrivateIcecast&) = delete;
    PrivateIcecast& operator=(const PrivateIcecast&) = delete;

    // Whether Icecast is installed; tests skip without it.
    static bool available();

    // Starts the server (again, on the same port after kill) and waits until it answers;
    // false, and the reason in error, when it does not.
    bool start(QString* error);
    // Ends the server at once, as a crash would.
    void kill();

    int port() const { return m_port; }
    QString sourcePassword() const { return m_sourcePassword; }
    QString adminPassword() const { return m_adminPassword; }
    // http://127.0.0.1:port/mount, where listeners hear the mount.
    QString streamUrl(const QString& mount) const;
    // icecast://source:password@127.0.0.1:port/mount
    QString sourceAddress(const QString& mount, const QString& password = {}) const;
    // The title status-json.xsl shows for mount; empty when it shows none.
    QString title(const QString& mount) const;
    // The requests of sources for mount in the access log (a login may take more than one).
    int sourceRequests(const QString& mount) const;

private:
    bool writeConfiguration(QString* error);
    QByteArray fetch(const QString& path) const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_sourcePassword;
    QString m_adminPassword;
};
