// Outbound packet building and the payload hash.
#include <algorithm>

#include "fragment_walker.hpp"
#include "korvane/protocol/crypto/hash32.hpp"
#include "korvane/session/optional_header.hpp"
#include "korvane/session/session.hpp"
#include "session/payload_limit.hpp"

namespace korvane::session {
namespace {

namespace pf = protocol::packet_flags;
using protocol::PacketHeader;
using protocol::crypto::Hash32;

// Where a piggybacked acknowledgement goes inside the caller's payload. The ack section
// follows the leading section and the two retransmit lists in the section order, so when the
// caller supplies any of those the 4 bytes go after them; otherwise at the start.
std::size_t ack_offset(std::uint32_t flags, ByteView payload) {
    constexpr std::uint32_t kBeforeAck =
        pf::LEADING_SECTION | pf::REQUEST_RETRANSMIT | pf::REJECT_RETRANSMIT;
    if (!(flags & kBeforeAck)) return 0;
    const OptionalHeaderCursor cursor{payload, flags | pf::ACK_SEQUENCE};
    const std::uint64_t offset = cursor.find_flag_offset(pf::ACK_SEQUENCE).value_or(0);
    return static_cast<std::size_t>(std::min<std::uint64_t>(offset, payload.size()));
}

}  // namespace

Result<std::uint32_t> Session::calculate_payload_hash(std::uint32_t flags, ByteView body) {
    const OptionalHeaderCursor cursor{body, flags};
    // The hashed sections are one contiguous prefix of the body: hash it in place.
    std::uint32_t hash =
        Hash32::compute(body.first(static_cast<std::size_t>(cursor.hashed_prefix_length())));
    if (!(flags & pf::BLOB_FRAGMENTS)) return hash;
    // Each fragment adds two separate hashes, header and data, never one over both.
    FragmentWalker walker(body, cursor.payload_offset());
    while (const auto fragment = walker.next()) {
        hash += Hash32::compute(fragment->header_bytes);
        if (fragment->data) hash += Hash32::compute(*fragment->data);
    }
    return hash;
}

Result<Bytes> Session::build_packet_bytes(PacketHeader& header, ByteView payload) {
    if (has_server_sequence && !(header.flags & pf::NO_PIGGYBACK_ACK)) {
        header.flags |= pf::ACK_SEQUENCE;
    }
    const bool with_ack = (header.flags & pf::ACK_SEQUENCE) != 0;
    const std::size_t body_length = payload.size() + (with_ack ? 4 : 0);
    if (body_length > kMaxBody) return payload_too_large(body_length);
    header.size = static_cast<std::uint16_t>(body_length);
    const bool masked = c2s_isaac && !(header.flags & pf::CONNECTION_SETUP);
    if (masked) header.flags |= pf::ENCRYPTED_CHECKSUM;

    // One allocation: the header is written in place once the checksum is known.
    Bytes datagram;
    datagram.reserve(PacketHeader::kSize + body_length);
    datagram.resize(PacketHeader::kSize);
    if (with_ack) {
        const std::size_t split = ack_offset(header.flags, payload);
        put_bytes(datagram, payload.first(split));
        put_u32(datagram, last_server_sequence);
        put_bytes(datagram, payload.subspan(split));
    } else {
        put_bytes(datagram, payload);
    }
    const auto payload_hash =
        calculate_payload_hash(header.flags, ByteView(datagram).subspan(PacketHeader::kSize));
    if (!payload_hash) return std::unexpected(payload_hash.error());
    std::uint32_t hash = *payload_hash;
    if (masked) {
        hash ^= c2s_isaac->current_key();
        c2s_isaac->consume_key();
    }
    header.checksum = header.calculate_checksum() + hash;
    header.write_to(datagram.data());
    return datagram;
}

Result<void> Session::build_cleartext_into(Bytes& datagram, PacketHeader& header,
                                           ByteView payload) {
    if (payload.size() > kMaxBody) return payload_too_large(payload.size());
    header.size = static_cast<std::uint16_t>(payload.size());
    const auto payload_hash = calculate_payload_hash(header.flags, payload);
    if (!payload_hash) return std::unexpected(payload_hash.error());
    header.checksum = header.calculate_checksum() + *payload_hash;
    datagram.clear();
    datagram.reserve(PacketHeader::kSize + payload.size());
    header.pack(datagram);
    put_bytes(datagram, payload);
    return {};
}

Result<Bytes> Session::build_cleartext_control_packet_bytes(PacketHeader& header,
                                                            ByteView payload) {
    Bytes datagram;
    if (auto built = build_cleartext_into(datagram, header, payload); !built) {
        return std::unexpected(built.error());
    }
    return datagram;
}

}  // namespace korvane::session
