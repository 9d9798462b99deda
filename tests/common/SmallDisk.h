#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/statvfs.h>

// A tmpfs of 256 KiB that only this test sees: mounted in a mount namespace of its own, held
// by a child that sleeps in it, and reached through that child's /proc/PID/root, so nothing
// is mounted where other programs look and nothing is left mounted when the test ends. As
// root the namespace needs nothing more; as another user, user namespaces.
class SmallDisk
{
public:
    SmallDisk() = default;
    ~SmallDisk()
    {
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished();
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty on success, else why there is no such disk here.
    QString mount()
    {
        if (!m_mountPoint.isValid())
            return QStringLiteral("no temporary folder for the mount point");
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            return QStringLiteral("unshare is missing (Debian package util-linux)");
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=256k tmpfs \"$1\" && echo mounted && exec sleep infinity");
        QString output;
        // Without user namespaces root can still take a mount namespace of its own.
        for (const QString& how : {QStringLiteral("--map-root-user"), QString()}) {
            QStringList arguments{QStringLiteral("--mount")};
            if (!how.isEmpty())
                arguments << how;
            arguments << QStringLiteral("sh") << QStringLiteral("-c") << script
                      << QStringLiteral("sh") << m_mountPoint.path();
            m_holder.setProcessChannelMode(QProcess::MergedChannels);
            m_holder.start(unshare, arguments);
            const bool answered =
                m_holder.waitForStarted() &&
                QTest::qWaitFor(
                    [this] {
                        return m_holder.canReadLine() || m_holder.state() == QProcess::NotRunning;
                    },
                    10000);
            if (answered && m_holder.state() == QProcess::Running &&
                m_holder.readLine().trimmed() == "mounted") {
                // Reached through /proc, which a hardened system may refuse.
                struct statvfs disk = {};
                if (statvfs(QFile::encodeName(path()).constData(), &disk) == 0 &&
                    disk.f_blocks * disk.f_frsize <= 1024 * 1024)
                    return {};
                output = QStringLiteral("%1 is not the small disk").arg(path());
                m_holder.kill();
                m_holder.waitForFinished();
                break;
            }
            if (m_holder.state() != QProcess::NotRunning) {
                m_holder.kill();
                m_holder.waitForFinished();
            }
            const QString said = QString::fromLocal8Bit(m_holder.readAll()).trimmed();
            output += (output.isEmpty() ? QString() : QStringLiteral("; ")) + said;
        }
        return QStringLiteral("no tmpfs can be mounted in a namespace of this test's own (%1)")
            .arg(output);
    }

    // The disk's top folder as this process reaches it.
    QString path() const
    {
        return QStringLiteral("/proc/%1/root%2").arg(m_holder.processId()).arg(m_mountPoint.path());
    }

    // Fills the disk up to `room` bytes; false when it did not fill.
    bool fillUpTo(qint64 room)
    {
        QFile filler(QDir(path()).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        const qint64 full = filler.size();
        return full > room && filler.resize(full - room);
    }

private:
    QTemporaryDir m_mountPoint;
    QProcess m_holder;
};
