/*
 * Reads and writes the fixed transport headers and the connect request, and computes the packet
 * header checksum. Packet header fields span offsets 0 to 19 and fragment header fields 0 to 15.
 * unpack returns nothing and leaves pos unchanged when too few bytes remain; on success it
 * advances pos past the header. The checksum hashes the header as serialized, with a filler in its
 * checksum field.
 */
#include "korvane/protocol/messages/transport.hpp"

#include <bit>
#include <cmath>

#include "korvane/protocol/crypto/hash32.hpp"

namespace korvane::protocol {

// out must have room for kSize bytes, because nothing is bounds-checked here.
void PacketHeader::write_to(std::uint8_t* out) const noexcept {
    store_u32(out + 0, sequence);
    store_u32(out + 4, flags);
    store_u32(out + 8, checksum);
    store_u16(out + 12, id);
    store_u16(out + 14, aux_a);
    store_u16(out + 16, size);
    store_u16(out + 18, aux_b);
}

void PacketHeader::pack(Bytes& out) const {
    const std::size_t at = out.size();
    // Growing out first lets write_to store through a raw pointer.
    out.resize(at + kSize);
    write_to(out.data() + at);
}

std::optional<PacketHeader> PacketHeader::unpack(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, kSize)) return std::nullopt;
    const std::uint8_t* p = data.data() + pos;
    PacketHeader h;
    h.sequence = load_u32(p + 0);
    h.flags = load_u32(p + 4);
    h.checksum = load_u32(p + 8);
    h.id = load_u16(p + 12);
    h.aux_a = load_u16(p + 14);
    h.size = load_u16(p + 16);
    h.aux_b = load_u16(p + 18);
    pos += kSize;
    return h;
}

std::uint32_t PacketHeader::calculate_checksum() const noexcept {
    PacketHeader copy = *this;
    // The filler replaces the stored checksum, so the result does not depend on whatever checksum
    // the header already holds.
    copy.checksum = kChecksumFiller;
    std::uint8_t bytes[kSize];
    copy.write_to(bytes);
    return crypto::Hash32::compute(bytes);
}

void FragmentHeader::pack(Bytes& out) const {
    put_u32(out, sequence);
    put_u32(out, aux_a);
    put_u16(out, count);
    put_u16(out, size);
    put_u16(out, index);
    put_u16(out, aux_b);
}

std::optional<FragmentHeader> FragmentHeader::unpack(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, kSize)) return std::nullopt;
    const std::uint8_t* p = data.data() + pos;
    FragmentHeader h;
    h.sequence = load_u32(p + 0);
    h.aux_a = load_u32(p + 4);
    h.count = load_u16(p + 8);
    h.size = load_u16(p + 10);
    h.index = load_u16(p + 12);
    h.aux_b = load_u16(p + 14);
    pos += kSize;
    return h;
}

std::optional<ConnectRequestData> ConnectRequestData::unpack(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, kSize)) return std::nullopt;
    const std::uint8_t* p = data.data() + pos;
    ConnectRequestData r;
    // time travels as the bit pattern of a double; bytes 18 and 19 are not read.
    r.time = std::bit_cast<double>(load_u64(p + 0));
    r.cookie = load_u64(p + 8);
    r.client_id = load_u16(p + 16);
    r.server_seed = load_u32(p + 20);
    r.client_seed = load_u32(p + 24);
    pos += kSize;
    return r;
}

}  // namespace korvane::protocol

namespace {

// Shortest round-trip decimal form of `v`, with ".0" added when it would read as an integer.
std::string debug_float(double v) {
    std::string s = fmt::format("{}", v);
    // fmt prints 1.0 as "1", so ".0" is appended. "1e+20" already has an exponent, and inf and nan
    // are left alone.
    if (std::isfinite(v) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

fmt::format_context::iterator fmt::formatter<korvane::protocol::ConnectRequestData>::format(
    const korvane::protocol::ConnectRequestData& r, fmt::format_context& ctx) const {
    return fmt::format_to(ctx.out(),
                          "ConnectRequestData {{ time: {}, cookie: {}, client_id: {}, "
                          "server_seed: {}, client_seed: {} }}",
                          debug_float(r.time), r.cookie, r.client_id, r.server_seed,
                          r.client_seed);
}
