#pragma once
// The fixed transport records: packet header and flags, fragment header, connect request.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Bits of PacketHeader::flags. A section flag means the section is present in the body; the
// sections' order and sizes are fixed by the session's optional-header cursor.
namespace packet_flags {
inline constexpr std::uint32_t RETRANSMISSION = 0x00000001;
inline constexpr std::uint32_t ENCRYPTED_CHECKSUM = 0x00000002;
inline constexpr std::uint32_t BLOB_FRAGMENTS = 0x00000004;
inline constexpr std::uint32_t LEADING_SECTION = 0x00000100;
inline constexpr std::uint32_t REQUEST_RETRANSMIT = 0x00001000;
inline constexpr std::uint32_t REJECT_RETRANSMIT = 0x00002000;
inline constexpr std::uint32_t ACK_SEQUENCE = 0x00004000;
inline constexpr std::uint32_t REMAINDER_SECTION = 0x00010000;
inline constexpr std::uint32_t CONNECT_REQUEST = 0x00040000;
inline constexpr std::uint32_t CONNECT_RESPONSE = 0x00080000;
inline constexpr std::uint32_t OPAQUE_SECTION = 0x00400000;
inline constexpr std::uint32_t TIME_SYNC = 0x01000000;
inline constexpr std::uint32_t ECHO_REQUEST = 0x02000000;
inline constexpr std::uint32_t ECHO_RESPONSE = 0x04000000;
inline constexpr std::uint32_t TRAILING_SECTION = 0x08000000;

// Connection-setup flags: a packet with any of them is never sent with a masked checksum.
inline constexpr std::uint32_t CONNECTION_SETUP = REMAINDER_SECTION | CONNECT_REQUEST |
                                                  CONNECT_RESPONSE;  // 0x000D0000
// Connection-setup flags plus ACK_SEQUENCE: such a packet never gets a piggybacked ack.
inline constexpr std::uint32_t NO_PIGGYBACK_ACK = CONNECTION_SETUP | ACK_SEQUENCE;  // 0x000D4000
}  // namespace packet_flags

// The 20-byte header that opens every datagram; `size` body bytes follow it.
struct PacketHeader {
    static constexpr std::size_t kSize = 20;
    // Stands in for `checksum` while the header checksum is computed.
    static constexpr std::uint32_t kChecksumFiller = 0xBADD70DD;

    std::uint32_t sequence = 0;
    std::uint32_t flags = 0;
    std::uint32_t checksum = 0;
    std::uint16_t id = 0;
    std::uint16_t aux_a = 0;
    std::uint16_t size = 0;
    std::uint16_t aux_b = 0;

    // Appends the 20-byte little-endian wire form.
    void pack(Bytes& out) const;
    // Writes the 20-byte wire form into `out[0..20)`.
    void write_to(std::uint8_t* out) const noexcept;
    // Reads a header at `pos`; nothing (and `pos` unchanged) when fewer than 20 bytes remain.
    static std::optional<PacketHeader> unpack(ByteView data, std::size_t& pos);
    // Hash32 of the packed header with `checksum` replaced by the filler word.
    std::uint32_t calculate_checksum() const noexcept;

    friend bool operator==(const PacketHeader&, const PacketHeader&) = default;
};

// The 16-byte header in front of each fragment of a game message.
struct FragmentHeader {
    static constexpr std::size_t kSize = 16;

    std::uint32_t sequence = 0;  // the message this fragment belongs to
    std::uint32_t aux_a = 0;
    std::uint16_t count = 0;  // fragments in the message
    std::uint16_t size = 0;   // bytes of this fragment including the 16-byte header
    std::uint16_t index = 0;  // position in the message, from 0
    std::uint16_t aux_b = 0;

    // Length of the fragment's data: `size` - 16, or 0 when `size` is 16 or less.
    std::size_t data_length() const noexcept { return size > kSize ? size - kSize : 0; }

    // Appends the 16-byte little-endian wire form.
    void pack(Bytes& out) const;
    // Reads a header at `pos`; nothing (and `pos` unchanged) when fewer than 16 bytes remain.
    // Field values are never checked.
    static std::optional<FragmentHeader> unpack(ByteView data, std::size_t& pos);

    friend bool operator==(const FragmentHeader&, const FragmentHeader&) = default;
};

// The 32-byte body of the server's handshake request.
struct ConnectRequestData {
    static constexpr std::size_t kSize = 32;

    double time = 0.0;  // the server's time
    std::uint64_t cookie = 0;
    std::uint16_t client_id = 0;
    std::uint32_t server_seed = 0;  // seeds the server-to-client keystream
    std::uint32_t client_seed = 0;  // seeds the client-to-server keystream

    // Reads a request at `pos`; nothing (and `pos` unchanged) when fewer than 32 bytes remain.
    // The reserved bytes (18-19, 28-31) are skipped unread.
    static std::optional<ConnectRequestData> unpack(ByteView data, std::size_t& pos);

    friend bool operator==(const ConnectRequestData&, const ConnectRequestData&) = default;
};

}  // namespace korvane::protocol

// Debug form: ConnectRequestData { time: 123.5, cookie: 1, client_id: 2, server_seed: 3,
// client_seed: 4 }; `time` always shows a fractional part.
template <>
struct fmt::formatter<korvane::protocol::ConnectRequestData> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    fmt::format_context::iterator format(const korvane::protocol::ConnectRequestData& r,
                                         fmt::format_context& ctx) const;
};
