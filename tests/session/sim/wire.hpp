#pragma once
// Independent packet arithmetic for the simulated server: header and payload hashes, server
// datagram assembly and a reader for the sections the client sends. Written from the wire
// layout, not from the session's own builders, so the simulation checks the engine.

#include <cstdint>
#include <optional>
#include <vector>

#include "korvane/common/bytes.hpp"

namespace korvane::session::sim {

// One fragment ready to go into a packet: the 16-byte header fields and its data.
struct OutFragment {
    std::uint32_t sequence = 0;
    std::uint16_t count = 1;
    std::uint16_t index = 0;
    Bytes data;

    // Wire bytes of the fragment: header followed by data.
    std::size_t wire_size() const { return 16 + data.size(); }
};

// The fixed-size sections a simulated server packet may carry, in wire order.
struct ServerSections {
    std::optional<std::uint32_t> ack;   // acknowledged client sequence
    std::optional<double> time_sync;    // server time
    std::optional<std::uint32_t> echo;  // echo request value
};

// The 20-byte header of a datagram and where its body starts.
struct WireHeader {
    std::uint32_t sequence = 0;
    std::uint32_t flags = 0;
    std::uint32_t checksum = 0;
    std::uint16_t id = 0;
    std::uint16_t size = 0;
};

// Hash32 of the 20 header bytes with the checksum word replaced by the filler constant.
std::uint32_t header_hash(ByteView datagram);

// Reads the header at the start of `datagram` (at least 20 bytes).
WireHeader read_header(ByteView datagram);

// A server datagram: header (`sequence`, `flags` plus the section and fragment flags), the
// sections, then the fragments. The payload hash is masked with `key` when one is given.
Bytes build_server_datagram(std::uint32_t sequence, std::uint32_t flags,
                            const ServerSections& sections,
                            const std::vector<OutFragment>& fragments,
                            std::optional<std::uint32_t> key);

// The plain connect request datagram (sequence 0) with the given fields.
Bytes build_connect_request(double time, std::uint64_t cookie, std::uint16_t client_id,
                            std::uint32_t server_seed, std::uint32_t client_seed);

// `datagram` with RETRANSMISSION set and its checksum moved by the change of the header hash,
// so a masked payload half (and its key) carries over.
Bytes mark_retransmission(ByteView datagram);

// What the simulated server reads from a client datagram. `valid` is false when the layout is
// not one a client packet may have (unknown sections, short body).
struct ClientPacket {
    WireHeader header;
    bool valid = false;
    std::vector<std::uint32_t> retransmit_request;
    std::optional<std::uint32_t> ack;
    std::optional<std::uint64_t> connect_cookie;
    std::optional<std::uint32_t> echo_value;
    // Hash32 of the present sections: the unmasked payload hash of a fragment-free packet.
    std::uint32_t payload_hash = 0;
};

// Parses a client datagram's sections (list, acknowledgement, connect response, echo response).
ClientPacket read_client_packet(ByteView datagram);

}  // namespace korvane::session::sim
