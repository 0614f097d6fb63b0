#pragma once
// Server datagrams with correct checksums, for the seed corpora and the receive-path harness.

#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"

namespace korvane::fuzz {

// `datagram` with its header's size and checksum filled in for its body: the plain checksum,
// or, when `key` is given, the payload hash masked with it (ENCRYPTED_CHECKSUM is then set).
// Datagrams shorter than a header are left alone.
void seal(Bytes& datagram, const std::uint32_t* key);

// A sealed datagram for `header` and `body` with a plain checksum.
Bytes server_packet(protocol::PacketHeader header, ByteView body);

// The server's handshake request (sequence 0, CONNECT_REQUEST) carrying both keystream seeds.
Bytes connect_request_packet(std::uint32_t server_seed, std::uint32_t client_seed);

// One fragment: its 16-byte header (size = 16 + data) followed by `data`.
Bytes fragment(std::uint32_t sequence, std::uint16_t count, std::uint16_t index, ByteView data);

}  // namespace korvane::fuzz
