// The handshake: the server's connect request and the connect response section.
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "korvane/session/log.hpp"
#include "korvane/session/optional_header.hpp"
#include "korvane/session/session.hpp"

namespace korvane::session {
namespace {

using protocol::ConnectRequestData;
using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

// Shortest round-trip decimal form of `v`, always with a fractional part (1.0, 123.5).
std::string decimal_with_fraction(double v) {
    std::string text = fmt::format("{}", v);
    if (std::isfinite(v) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// The request's debug form with the secrets (cookie and both keystream seeds) left out.
std::string redacted(const ConnectRequestData& request) {
    return fmt::format(
        "ConnectRequestData {{ time: {}, cookie: <redacted>, client_id: {}, "
        "server_seed: <redacted>, client_seed: <redacted> }}",
        decimal_with_fraction(request.time), request.client_id);
}

}  // namespace

Result<double> Session::handle_handshake_request(const ConnectRequestData& request) {
    auto& logger = log::auth();
    if (logger.should_log(spdlog::level::debug)) {
        logger.debug("<<< Handshake Request (Incoming): {}", redacted(request));
    }
    cookie = request.cookie;
    client_id = request.client_id;
    c2s_isaac.emplace(request.client_seed);
    s2c_isaac.emplace(request.server_seed);
    next_client_sequence = 2;  // the connect response takes sequence 1

    if (server_addr.port() == 65535) {
        return fail(fmt::format("server activation port overflow for {}", server_addr));
    }
    Endpoint activation = server_addr;  // same address (and IPv6 flow and scope), next port
    activation.port(static_cast<unsigned short>(server_addr.port() + 1));
    activation_addr = activation;

    PacketHeader header;
    header.sequence = 1;
    header.flags = pf::CONNECT_RESPONSE;
    Bytes cookie_bytes;
    put_u64(cookie_bytes, cookie);
    // A connection-setup packet: no piggybacked ack and no mask, whatever the session holds.
    auto response = build_packet_bytes(header, cookie_bytes);
    if (!response) return std::unexpected(response.error());
    pending_control_packets.push({PendingControlPacket::Prebuilt{std::move(*response)},
                                  now() + kConnectResponseDelay, activation});
    return request.time;
}

void Session::apply_connect_response_section(const PacketHeader& header, ByteView body) {
    const OptionalHeaderCursor cursor{body, header.flags};
    const auto offset = cursor.find_flag_offset(pf::CONNECT_RESPONSE);
    if (!offset || !fits(body, *offset, 8)) return;
    auto& logger = log::auth();
    if (logger.should_log(spdlog::level::debug)) {
        logger.debug("<<< Handshake Response: Cookie=<redacted> NetID={:04X}", header.id);
    }
    cookie = load_u64(body.data() + *offset);
    client_id = header.id;
}

}  // namespace korvane::session
