/*
 * Runs an icecast2 server on a loopback port, with its configuration and logs in m_dir. start()
 * writes the configuration if there is no port yet, launches the program and polls the status page
 * through fetch() until it answers. title() reads that same page, while sourceRequests() counts
 * lines in the access log on disk. The addresses given out contain m_port, which
 * writeConfiguration() chooses, so they are of use only after start().
 */
#include "PrivateIcecast.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Program = u"/usr/bin/icecast2"_s;

// Letters a to z only, as bounded(26) gives 0 to 25, so the password needs no escaping in the XML
// or in an address.
QString generatedPassword()
{
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return password;
}

// Port 0 lets the system choose. The port is released when server goes out of scope, so that
// icecast2 can bind it; a result of 0 means that listening failed.
int freeLoopbackPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

} // namespace

PrivateIcecast::PrivateIcecast()
    : m_sourcePassword(generatedPassword()), m_adminPassword(generatedPassword())
{}

PrivateIcecast::~PrivateIcecast()
{
    kill();
}

bool PrivateIcecast::available()
{
    return QFile::exists(Program);
}

bool PrivateIcecast::start(QString* error)
{
    // With a port already chosen the configuration is kept, so addresses and passwords handed out
    // earlier still hold after a restart.
    if (m_port == 0 && !writeConfiguration(error))
        return false;
    // An earlier server would still hold the port.
    kill();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_dir.filePath(u"log/console.log"_s), QIODevice::Append);
    m_process->start(Program, {u"-c"_s, m_dir.filePath(u"icecast.xml"_s)});
    if (!m_process->waitForStarted(5000)) {
        *error = u"icecast2 does not start: "_s + m_process->errorString();
        return false;
    }
    // Checked only between tries, and a fetch may take 3 seconds itself, so start() can last
    // somewhat longer than 10 seconds.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // QProcess notices the end of the program while events are handled. The event loop inside
        // fetch() sees to that; msleep() does not.
        if (m_process->state() != QProcess::Running) {
            QFile console(m_dir.filePath(u"log/console.log"_s));
            console.open(QIODevice::ReadOnly);
            *error = u"icecast2 ended: "_s + QString::fromUtf8(console.readAll());
            return false;
        }
        if (!fetch(u"/status-json.xsl"_s).isEmpty())
            return true;
        QThread::msleep(50);
    }
    *error = u"icecast2 does not answer on port %1"_s.arg(m_port);
    return false;
}

void PrivateIcecast::kill()
{
    if (!m_process)
        return;
    m_process->kill();
    // Waits until the process is gone, so that its port can be bound again by the next start().
    m_process->waitForFinished(5000);
    m_process.reset();
}

QString PrivateIcecast::streamUrl(const QString& mount) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(mount);
}

QString PrivateIcecast::sourceAddress(const QString& mount, const QString& password) const
{
    return u"icecast://source:%1@127.0.0.1:%2%3"_s.arg(
        password.isEmpty() ? m_sourcePassword : password, QString::number(m_port), mount);
}

QString PrivateIcecast::title(const QString& mount) const
{
    // If the fetch fails, the lookups give undefined values instead of errors, no listenurl
    // matches, and the title comes back empty.
    const QJsonValue sources =
        QJsonDocument::fromJson(fetch(u"/status-json.xsl"_s))[u"icestats"_s][u"source"_s];
    // One source is an object, more are an array.
    const QJsonArray all = sources.isArray() ? sources.toArray() : QJsonArray{sources};
    // listenurl is a full address, hence the comparison of its end. The mount needs its leading
    // slash, or "live" would match "/mylive" too.
    for (const QJsonValue& source : all)
        if (source[u"listenurl"_s].toString().endsWith(mount))
            return source[u"title"_s].toString();
    return {};
}

int PrivateIcecast::sourceRequests(const QString& mount) const
{
    QFile log(m_dir.filePath(u"log/access.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    // The opening quote and the " HTTP" behind the mount delimit it, so "/a" does not count
    // requests for "/ab".
    return int(log.readAll().count((u"\"SOURCE "_s + mount + u" HTTP"_s).toUtf8()));
}

bool PrivateIcecast::writeConfiguration(QString* error)
{
    m_port = freeLoopbackPort();
    if (!m_dir.isValid() || m_port == 0 || !m_dir.path().size()) {
        *error = u"no folder or no free port for icecast2"_s;
        return false;
    }
    const QString logs = m_dir.filePath(u"log"_s);
    QDir().mkpath(logs);
    QString owner;
    if (::geteuid() == 0) {
        // Icecast refuses to run as root; nobody must reach and write its logs.
        const passwd* nobody = ::getpwnam("nobody");
        // The group is looked up by its id because its name differs between systems, while the
        // configuration wants a name.
        const group* nogroup = nobody ? ::getgrgid(nobody->pw_gid) : nullptr;
        if (!nobody || !nogroup || ::chown(qPrintable(logs), nobody->pw_uid, nobody->pw_gid) != 0) {
            *error = u"no user nobody to run icecast2 as"_s;
            return false;
        }
        // The chown covers only the log folder; these rights let nobody pass through the folder
        // above it.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeGroup |
                                                QFile::ExeOther | QFile::ReadOther);
        owner = u"<changeowner><user>%1</user><group>%2</group></changeowner>"_s.arg(
            QString::fromLocal8Bit(nobody->pw_name), QString::fromLocal8Bit(nogroup->gr_name));
    }
    // A single arg() call fills in all six values, so a percent sign inside one of them is not
    // taken for a placeholder. The last is empty unless the tests run as root.
    const QString config = uR"(<icecast>
  <location>test</location><admin>test@localhost</admin>
  <limits><sources>8</sources><source-timeout>10</source-timeout></limits>
  <authentication>
    <source-password>%1</source-password>
    <admin-user>admin</admin-user><admin-password>%2</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%3</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <paths>
    <basedir>%4</basedir><logdir>%5</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  <security><chroot>0</chroot>%6</security>
</icecast>
)"_s.arg(m_sourcePassword, m_adminPassword, QString::number(m_port), m_dir.path(), logs, owner);
    QFile file(m_dir.filePath(u"icecast.xml"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        *error = u"the configuration of icecast2 cannot be written"_s;
        return false;
    }
    return true;
}

// Blocks the caller, but its events go on being handled meanwhile. The transfer timeout makes
// finished come even when the server stalls, so the loop ends. A refused connection or an HTTP
// error gives an empty array, which start() takes as not ready yet.
QByteArray PrivateIcecast::fetch(const QString& path) const
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path)));
    request.setTransferTimeout(3000);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body =
        reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}
