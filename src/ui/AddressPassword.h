#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

// The password inside an address as written (scheme://user:password@host...), found by its
// text alone, so that it can be kept out of what is shown even when the address is no good.
namespace AddressPassword {

// Where ":password" starts and where the "@" after it is; nullopt when the address holds none.
std::optional<std::pair<std::size_t, std::size_t>> span(std::string_view address);

// The address with ":password" cut out.
QString cut(const QString& address);

} // namespace AddressPassword
