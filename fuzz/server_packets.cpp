/*
 * Builds server datagrams whose header size and checksum match their body, so inputs get past the
 * session's checksum check. server_packet packs a header and body and hands them to seal, which
 * the script transport also calls at delivery; connect_request_packet and fragment build the
 * bodies carried inside.
 */
#include "server_packets.hpp"

#include "korvane/session/session.hpp"

namespace korvane::fuzz {

using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

void seal(Bytes& datagram, const std::uint32_t* key) {
    std::size_t pos = 0;
    auto header = PacketHeader::unpack(datagram, pos);
    if (!header) return;
    const ByteView body = ByteView(datagram).subspan(PacketHeader::kSize);
    // Flags and size are set before hashing, so the hash and the header checksum cover the values
    // that are written back.
    if (key) header->flags |= pf::ENCRYPTED_CHECKSUM;
    header->size = static_cast<std::uint16_t>(body.size());
    // The hash never fails; 0 keeps the datagram well-formed if it ever did.
    std::uint32_t hash = session::Session::calculate_payload_hash(header->flags, body).value_or(0);
    if (key) hash ^= *key;
    header->checksum = header->calculate_checksum() + hash;
    header->write_to(datagram.data());
}

Bytes server_packet(PacketHeader header, ByteView body) {
    Bytes datagram;
    header.pack(datagram);
    put_bytes(datagram, body);
    seal(datagram, nullptr);
    return datagram;
}

// The body is 32 bytes: time at 0, cookie at 8, client id at 16, and the seeds at 20 and 24.
Bytes connect_request_packet(std::uint32_t server_seed, std::uint32_t client_seed) {
    Bytes body;
    put_f64(body, 1234.5);                  // server time
    put_u64(body, 0x1122334455667788ULL);  // cookie
    put_u32(body, 7);                       // client id, widened
    put_u32(body, server_seed);
    put_u32(body, client_seed);
    put_u32(body, 0);
    return server_packet(PacketHeader{.sequence = 0, .flags = pf::CONNECT_REQUEST}, body);
}

Bytes fragment(std::uint32_t sequence, std::uint16_t count, std::uint16_t index, ByteView data) {
    // Size counts the 16-byte header too: five bytes of data give 21.
    const protocol::FragmentHeader header{.sequence = sequence,
                                          .aux_a = 0,
                                          .count = count,
                                          .size = static_cast<std::uint16_t>(16 + data.size()),
                                          .index = index,
                                          .aux_b = 0};
    Bytes out;
    header.pack(out);
    put_bytes(out, data);
    return out;
}

}  // namespace korvane::fuzz
