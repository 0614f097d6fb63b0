/*
 * Encodes and decodes the simulated datagrams. Each has a 20-byte header holding the sequence, the
 * flags, a checksum at offset 8 and the body size at offset 16, followed by sections in a fixed
 * flag order. The checksum is the hash of the header, taken with the checksum field replaced by a
 * fixed filler, plus a payload hash that may first be xored with a key. The builders produce
 * server and connect datagrams, mark_retransmission sets a flag and keeps the checksum consistent,
 * and read_client_packet parses and validates client datagrams.
 */
#include "wire.hpp"

#include <bit>

#include "korvane/protocol/crypto/hash32.hpp"
#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session::sim {
namespace {

namespace pf = protocol::packet_flags;
using protocol::crypto::Hash32;

constexpr std::uint32_t kChecksumFiller = 0xBADD70DD;

void store_u32(Bytes& out, std::size_t at, std::uint32_t v) {
    // Writes v in place, least significant byte first, starting at `at`.
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t hash_or_zero(ByteView bytes) {
    // Empty input counts as 0 rather than being hashed.
    return bytes.empty() ? 0 : Hash32::compute(bytes);
}

}  // namespace

std::uint32_t header_hash(ByteView datagram) {
    // Only the first 20 bytes are hashed, so the datagram must hold at least 20.
    Bytes copy(datagram.begin(), datagram.begin() + 20);
    // The filler stands in for the checksum field, so the hash does not depend on whatever
    // checksum is stored.
    store_u32(copy, 8, kChecksumFiller);
    return Hash32::compute(copy);
}

WireHeader read_header(ByteView datagram) {
    const std::uint8_t* p = datagram.data();
    return WireHeader{load_u32(p), load_u32(p + 4), load_u32(p + 8), load_u16(p + 12),
                      load_u16(p + 16)};
}

Bytes build_server_datagram(std::uint32_t sequence, std::uint32_t flags,
                            const ServerSections& sections,
                            const std::vector<OutFragment>& fragments,
                            std::optional<std::uint32_t> key) {
    Bytes body;
    if (sections.ack) {
        flags |= pf::ACK_SEQUENCE;
        put_u32(body, *sections.ack);
    }
    if (sections.time_sync) {
        flags |= pf::TIME_SYNC;
        put_f64(body, *sections.time_sync);
    }
    if (sections.echo) {
        flags |= pf::ECHO_REQUEST;
        put_u32(body, *sections.echo);
    }
    // The ack, time sync and echo sections are hashed together as one block; each fragment then
    // adds its own hashes.
    std::uint32_t payload_hash = hash_or_zero(body);
    if (!fragments.empty()) flags |= pf::BLOB_FRAGMENTS;
    for (const OutFragment& fragment : fragments) {
        Bytes head;
        put_u32(head, fragment.sequence);
        put_u32(head, 0x80000000u);
        put_u16(head, fragment.count);
        put_u16(head, static_cast<std::uint16_t>(fragment.wire_size()));
        put_u16(head, fragment.index);
        put_u16(head, 1);
        // Each fragment adds the hash of its 16-byte head plus the hash of its data; the sum wraps
        // around on overflow.
        payload_hash += Hash32::compute(head) + hash_or_zero(fragment.data);
        put_bytes(body, head);
        put_bytes(body, fragment.data);
    }
    if (key) flags |= pf::ENCRYPTED_CHECKSUM;
    Bytes datagram;
    datagram.reserve(20 + body.size());
    put_u32(datagram, sequence);
    put_u32(datagram, flags);
    put_u32(datagram, 0);
    put_u16(datagram, 0);
    put_u16(datagram, 0);
    put_u16(datagram, static_cast<std::uint16_t>(body.size()));
    put_u16(datagram, 0);
    put_bytes(datagram, body);
    // With a key, only the payload hash is masked, and a receiver recovers the key from the
    // checksum.
    const std::uint32_t masked = key ? (payload_hash ^ *key) : payload_hash;
    // The header hash is taken once the flags and body size are final.
    store_u32(datagram, 8, header_hash(datagram) + masked);
    return datagram;
}

Bytes build_connect_request(double time, std::uint64_t cookie, std::uint16_t client_id,
                            std::uint32_t server_seed, std::uint32_t client_seed) {
    Bytes body;
    put_f64(body, time);
    put_u64(body, cookie);
    put_u32(body, client_id);
    put_u32(body, server_seed);
    put_u32(body, client_seed);
    put_u32(body, 0);
    Bytes datagram;
    put_u32(datagram, 0);
    put_u32(datagram, pf::CONNECT_REQUEST);
    put_u32(datagram, 0);
    put_u16(datagram, 0);
    put_u16(datagram, 0);
    put_u16(datagram, static_cast<std::uint16_t>(body.size()));
    put_u16(datagram, 0);
    put_bytes(datagram, body);
    // The whole 32-byte record is a hashed section.
    store_u32(datagram, 8, header_hash(datagram) + Hash32::compute(body));
    return datagram;
}

Bytes mark_retransmission(ByteView datagram) {
    Bytes copy(datagram.begin(), datagram.end());
    const std::uint32_t old_hash = header_hash(copy);
    store_u32(copy, 4, load_u32(copy.data() + 4) | pf::RETRANSMISSION);
    // Swaps the old header hash for the new one and leaves the payload part, masked or not,
    // unchanged. A flag that is already set gives the same hash, so the checksum stays the same.
    store_u32(copy, 8, load_u32(copy.data() + 8) - old_hash + header_hash(copy));
    return copy;
}

ClientPacket read_client_packet(ByteView datagram) {
    ClientPacket packet;
    // Only a datagram that passes every check below reaches the line that sets valid.
    if (datagram.size() < 20) return packet;
    packet.header = read_header(datagram);
    const ByteView body = datagram.subspan(20);
    const std::uint32_t flags = packet.header.flags;
    constexpr std::uint32_t kKnown = pf::RETRANSMISSION | pf::ENCRYPTED_CHECKSUM |
                                     pf::REQUEST_RETRANSMIT | pf::ACK_SEQUENCE |
                                     pf::CONNECT_RESPONSE | pf::ECHO_RESPONSE;
    // Any unknown flag, or a size field that differs from the actual body length, rejects the
    // packet.
    if ((flags & ~kKnown) != 0 || body.size() != packet.header.size) return packet;
    std::size_t pos = 0;
    if (flags & pf::REQUEST_RETRANSMIT) {
        const auto count = read_u32(body, pos);
        // The count may be 0 to 115; a count of 0 passes and leaves the request list empty.
        if (!count || *count > 115) return packet;
        for (std::uint32_t i = 0; i < *count; ++i) {
            const auto sequence = read_u32(body, pos);
            if (!sequence) return packet;
            packet.retransmit_request.push_back(*sequence);
        }
    }
    if (flags & pf::ACK_SEQUENCE) {
        packet.ack = read_u32(body, pos);
        if (!packet.ack) return packet;
    }
    if (flags & pf::CONNECT_RESPONSE) {
        packet.connect_cookie = read_u64(body, pos);
        if (!packet.connect_cookie) return packet;
    }
    if (flags & pf::ECHO_RESPONSE) {
        packet.echo_value = read_u32(body, pos);
        // The echoed value is followed by a second u32, which is read only to check that it is
        // present.
        if (!packet.echo_value || !read_u32(body, pos)) return packet;
    }
    // Any bytes left after the flagged sections reject the packet.
    if (pos != body.size()) return packet;
    // The payload hash covers the whole body, which is the value the server subtracts and xors
    // against in receive.
    packet.payload_hash = hash_or_zero(body);
    packet.valid = true;
    return packet;
}

}  // namespace korvane::session::sim
