/*
 * Builds complete server datagrams whose header checksum is the plain header checksum plus the
 * session's own payload hash, so a session under test accepts them without any keystream.
 * build_transport_packet is the single assembly point: the connect-request and single-fragment
 * builders only lay out a body and hand it over with a fixed header. unpack_header and decode_hex
 * turn a malformed input into a scenario abort instead of returning an error, so callers can use
 * the result directly.
 */
#include "packet_builders.hpp"


#include "korvane/common/hex.hpp"
#include "check.hpp"
#include "korvane/session/session.hpp"

namespace korvane::selfcheck {

namespace pf = protocol::packet_flags;
using protocol::FragmentHeader;
using protocol::PacketHeader;

// The size field is cast to 16 bits, so a payload of 65536 bytes or more gets a truncated size.
Bytes build_transport_packet(PacketHeader header, ByteView payload) {
    header.size = static_cast<std::uint16_t>(payload.size());
    // The payload is hashed with the header's own flags, so fragment and handshake bodies are
    // split into runs exactly as the session does when it verifies them.
    const auto payload_hash = session::Session::calculate_payload_hash(header.flags, payload);
    // The two parts are added in uint32_t and wrap modulo 2^32; the header checksum is taken after
    // size is set, because size is part of the header.
    header.checksum = header.calculate_checksum() + expect_ok(payload_hash);
    Bytes packet;
    packet.reserve(PacketHeader::kSize + payload.size());
    header.pack(packet);
    put_bytes(packet, payload);
    return packet;
}

Bytes build_connect_request_packet(const protocol::ConnectRequestData& request) {
    // The body is 8 + 8 + 4 + 4 + 4 + 4 = 32 bytes, the size of a handshake request; client_id is
    // widened to 32 bits by put_u32.
    Bytes body;
    put_f64(body, request.time);
    put_u64(body, request.cookie);
    put_u32(body, request.client_id);
    put_u32(body, request.server_seed);
    put_u32(body, request.client_seed);
    put_u32(body, 0);
    return build_transport_packet(PacketHeader{.sequence = 0, .flags = pf::CONNECT_REQUEST}, body);
}

Bytes build_single_fragment_packet(std::uint32_t sequence, ByteView payload) {
    Bytes body;
    // The fragment size counts its own 16-byte header, so a 3-byte payload gives 19.
    const FragmentHeader fragment{.sequence = 1,
                                  .aux_a = 1,
                                  .count = 1,
                                  .size = static_cast<std::uint16_t>(payload.size() + 16),
                                  .index = 0,
                                  .aux_b = 1};
    fragment.pack(body);
    put_bytes(body, payload);
    return build_transport_packet(PacketHeader{.sequence = sequence, .flags = pf::BLOB_FRAGMENTS},
                                  body);
}

PacketHeader unpack_header(ByteView packet) {
    std::size_t pos = 0;
    // Reading starts at offset 0, so only the leading bytes of the packet are used.
    const auto header = PacketHeader::unpack(packet, pos);
    if (!header) abort_scenario("packet header should unpack");
    return *header;
}

Bytes decode_hex(std::string_view text) {
    auto bytes = from_hex(text);
    if (!bytes) abort_scenario("malformed hex constant");
    return std::move(*bytes);
}

}  // namespace korvane::selfcheck
