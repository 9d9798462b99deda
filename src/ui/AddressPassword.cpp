#include "ui/AddressPassword.h"

#include <algorithm>

namespace AddressPassword {

std::optional<std::pair<std::size_t, std::size_t>> span(std::string_view address)
{
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return std::nullopt;
    const std::size_t start = scheme + 3;
    const std::size_t authorityEnd = std::min(address.find('/', start), address.size());
    // The last "@" before the path: a password may hold one.
    const std::size_t at = address.rfind('@', authorityEnd);
    if (at == std::string_view::npos || at < start)
        return std::nullopt;
    const std::size_t colon = address.find(':', start);
    if (colon == std::string_view::npos || colon > at)
        return std::nullopt;
    return std::pair{colon, at};
}

QString cut(const QString& address)
{
    QByteArray bytes = address.toUtf8();
    const auto found = span(std::string_view(bytes.constData(), bytes.size()));
    if (!found)
        return address;
    bytes.remove(static_cast<qsizetype>(found->first),
                 static_cast<qsizetype>(found->second - found->first));
    return QString::fromUtf8(bytes);
}

} // namespace AddressPassword
