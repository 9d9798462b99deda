#include "platform/IcecastAddress.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("IcecastAddress", text);
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString decoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

namespace IcecastAddress {

std::optional<IcecastTarget> parse(const QString& address, QString* error)
{
    // The messages never quote the address: it may hold the password.
    const QString text = address.trimmed();
    const QString scheme = u"icecast://"_s;
    if (!text.startsWith(scheme, Qt::CaseInsensitive)) {
        fail(error, tr("The address must start with icecast://, as in "
                       "icecast://source@host:8000/live."));
        return std::nullopt;
    }
    const QStringView rest = QStringView(text).mid(scheme.size());
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView authority = slash < 0 ? rest : rest.left(slash);
    const QStringView path = slash < 0 ? QStringView() : rest.mid(slash);

    IcecastTarget target;
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QStringView userInfo = authority.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        const QString user = decoded(colon < 0 ? userInfo : userInfo.left(colon));
        if (!user.isEmpty())
            target.user = user;
        if (colon >= 0)
            target.password = decoded(userInfo.mid(colon + 1));
    }
    QStringView hostPort = authority.mid(at + 1);
    std::optional<QStringView> portText;
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        const QStringView after = close < 0 ? QStringView() : hostPort.mid(close + 1);
        if (close < 0 || (!after.isEmpty() && !after.startsWith(u':'))) {
            fail(error, tr("The server's address in brackets must end with ], then a colon "
                           "and the port."));
            return std::nullopt;
        }
        if (!after.isEmpty())
            portText = after.mid(1);
        target.host = hostPort.mid(1, close - 1).toString();
    } else {
        const qsizetype colon = hostPort.lastIndexOf(u':');
        if (colon >= 0)
            portText = hostPort.mid(colon + 1);
        target.host = hostPort.left(colon < 0 ? hostPort.size() : colon).toString();
    }
    if (target.host.isEmpty()) {
        fail(error, tr("The address names no server, as in icecast://source@host:8000/live."));
        return std::nullopt;
    }
    if (portText) {
        const bool digits = !portText->isEmpty() && portText->size() <= 5 &&
                            std::all_of(portText->begin(), portText->end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int port = digits ? portText->toInt() : 0;
        if (port < 1 || port > 65535) {
            fail(error, tr("The port must be a number from 1 to 65535."));
            return std::nullopt;
        }
        target.port = port;
    }
    if (path.size() < 2) {
        fail(error, tr("The address names no mount, as in icecast://source@host:8000/live."));
        return std::nullopt;
    }
    target.mount = path.toString();
    return target;
}

QString withoutPassword(const IcecastTarget& target)
{
    const QString host = target.host.contains(u':') ? u'[' + target.host + u']' : target.host;
    return u"icecast://%1@%2:%3%4"_s.arg(QString::fromLatin1(QUrl::toPercentEncoding(target.user)),
                                         host, QString::number(target.port), target.mount);
}

} // namespace IcecastAddress
