#pragma once
// Helpers shared by the session scenarios.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "check.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/session.hpp"
#include "korvane/session/testing/session_peer.hpp"
#include "packet_builders.hpp"
#include "runtime.hpp"
#include "scripted_transports.hpp"

namespace korvane::selfcheck {

namespace pf = protocol::packet_flags;
using protocol::PacketHeader;
using session::Endpoint;
using session::Session;
using session::SessionEvent;
using Peer = session::SessionPeer;

// Parses "address:port" ("127.0.0.1:9000"); malformed text aborts the scenario.
Endpoint parse_endpoint(std::string_view text);

// The login address of every scripted server: 127.0.0.1:9000.
Endpoint server_endpoint();

// Replaces the session's transport with `transport`.
template <class T>
void install(Session& session, T transport) {
    Peer::transport(session) = std::make_unique<T>(std::move(transport));
}

// The first sent datagram whose flags carry REQUEST_RETRANSMIT; aborts with
// "missing retransmit request packet" when there is none.
Bytes find_retransmit_request(const std::vector<Bytes>& sent);

// The sequence list of a retransmit request datagram: its count, then the numbers.
std::vector<std::uint32_t> request_list(const Bytes& request);

// `value` as 4 little-endian bytes.
Bytes le32(std::uint32_t value);

}  // namespace korvane::selfcheck
