#pragma once
// Socket addresses of peers.

#include <fmt/format.h>

#include <asio/ip/udp.hpp>
#include <string>

namespace korvane::session {

// A UDP peer address, IPv4 or IPv6 with port. Two endpoints are equal only when family,
// address and port (and for IPv6 the scope) all match.
using Endpoint = asio::ip::udp::endpoint;

// Standard text form: "127.0.0.1:9000", "[::1]:9000".
std::string endpoint_text(const Endpoint& endpoint);

}  // namespace korvane::session

template <>
struct fmt::formatter<korvane::session::Endpoint> : fmt::formatter<std::string> {
    auto format(const korvane::session::Endpoint& e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string>::format(korvane::session::endpoint_text(e), ctx);
    }
};
