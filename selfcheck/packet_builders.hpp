#pragma once
// Well-formed server datagrams with correct plain checksums, for scripting the scenarios.

#include <string_view>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"

namespace korvane::selfcheck {

// A captured server datagram of 107 bytes: sequence 113, flags ENCRYPTED_CHECKSUM |
// BLOB_FRAGMENTS, no optional sections, three 29-byte fragments (sequences 173, 174, 175), each a
// complete 13-byte message. The checksum is masked and goes unused.
inline constexpr std::string_view kCapturedMultiFragmentPacket =
    // header: sequence 113, flags 6, checksum, id 11, aux_a 45353, size 87, aux_b 1
    "71000000" "06000000" "3C9C2A17" "0B00" "29B1" "5700" "0100"
    // fragment: sequence 173, aux_a 0x80000000, count 1, size 29, index 0, aux_b 9; 13 data bytes
    "AD000000" "00000080" "0100" "1D00" "0000" "0900" "E902000000" "02000000" "01000000"
    "AE000000" "00000080" "0100" "1D00" "0000" "0900" "E902000000" "04000000" "01000000"
    "AF000000" "00000080" "0100" "1D00" "0000" "0900" "E902000000" "06000000" "01000000";

// The complete datagram for `header` and `payload`: `size` set to the payload length (low 16
// bits) and `checksum` to the plain header checksum plus payload hash, whatever the flags say.
Bytes build_transport_packet(protocol::PacketHeader header, ByteView payload);

// A server handshake request (sequence 0, CONNECT_REQUEST) carrying `request`: time, cookie,
// client_id widened to 32 bits, server_seed, client_seed, four zero bytes.
Bytes build_connect_request_packet(const protocol::ConnectRequestData& request);

// A server datagram numbered `sequence` carrying `payload` as one complete fragment (fragment
// sequence 1, aux fields 1, count 1, index 0).
Bytes build_single_fragment_packet(std::uint32_t sequence, ByteView payload);

// The header at the start of `packet`; a packet of fewer than 20 bytes aborts the running
// scenario with "packet header should unpack".
protocol::PacketHeader unpack_header(ByteView packet);

// Decodes a hex constant of the scenarios (aborts on malformed text).
Bytes decode_hex(std::string_view text);

}  // namespace korvane::selfcheck
