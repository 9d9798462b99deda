#pragma once

#include <QString>

#include <optional>

// Where a broadcast goes: icecast://user:password@host:port/mount.
struct IcecastTarget
{
    QString user = QStringLiteral("source");
    QString password;
    QString host;
    int port = 8000;
    QString mount; // with its leading slash

    bool operator==(const IcecastTarget&) const = default;
};

namespace IcecastAddress {

// The target an address names; nullopt, and a message for the user in error, when it names
// none (another scheme, no host, a port that is no number, no mount).
std::optional<IcecastTarget> parse(const QString& address, QString* error);

// The address without its password, as the setup file and the window show it.
QString withoutPassword(const IcecastTarget& target);

} // namespace IcecastAddress
