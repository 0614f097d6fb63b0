/*
 * Formats an endpoint as address:port. An IPv6 address is put in brackets so that its own colons
 * are not read as the port separator, for example [::1]:9000.
 */
#include "korvane/session/endpoint.hpp"

namespace korvane::session {

std::string endpoint_text(const Endpoint& endpoint) {
    const auto address = endpoint.address();
    if (address.is_v6()) return fmt::format("[{}]:{}", address.to_string(), endpoint.port());
    return fmt::format("{}:{}", address.to_string(), endpoint.port());
}

}  // namespace korvane::session
