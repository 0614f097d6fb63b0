#pragma once
// Byte buffers and explicit little-endian encoding. Every multi-byte value that crosses the
// wire is written and read through these helpers, never by casting pointers to structs.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

// An owned, growable byte buffer (datagrams, bodies, packed messages).
using Bytes = std::vector<std::uint8_t>;
// A read-only view of bytes owned elsewhere.
using ByteView = std::span<const std::uint8_t>;

// ---- Loads and stores at a raw position; the caller has checked the bounds. ----

// Reads the little-endian u16 at `p` (two readable bytes).
constexpr std::uint16_t load_u16(const std::uint8_t* p) noexcept {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Reads the little-endian u32 at `p` (four readable bytes).
constexpr std::uint32_t load_u32(const std::uint8_t* p) noexcept {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Reads the little-endian u64 at `p` (eight readable bytes).
constexpr std::uint64_t load_u64(const std::uint8_t* p) noexcept {
    return static_cast<std::uint64_t>(load_u32(p)) |
           (static_cast<std::uint64_t>(load_u32(p + 4)) << 32);
}
// Writes `v` little-endian into the two bytes at `p`.
constexpr void store_u16(std::uint8_t* p, std::uint16_t v) noexcept {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes `v` little-endian into the four bytes at `p`.
constexpr void store_u32(std::uint8_t* p, std::uint32_t v) noexcept {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
// Writes `v` little-endian into the eight bytes at `p`.
constexpr void store_u64(std::uint8_t* p, std::uint64_t v) noexcept {
    store_u32(p, static_cast<std::uint32_t>(v));
    store_u32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// ---- Appending writers: each appends exactly the value's width to `out`. ----

inline void put_u8(Bytes& out, std::uint8_t v) { out.push_back(v); }
inline void put_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(Bytes& out, std::uint32_t v) {
    std::uint8_t bytes[4];
    store_u32(bytes, v);
    out.insert(out.end(), bytes, bytes + 4);
}
inline void put_u64(Bytes& out, std::uint64_t v) {
    std::uint8_t bytes[8];
    store_u64(bytes, v);
    out.insert(out.end(), bytes, bytes + 8);
}
inline void put_i8(Bytes& out, std::int8_t v) { put_u8(out, static_cast<std::uint8_t>(v)); }
inline void put_i16(Bytes& out, std::int16_t v) { put_u16(out, static_cast<std::uint16_t>(v)); }
inline void put_i32(Bytes& out, std::int32_t v) { put_u32(out, static_cast<std::uint32_t>(v)); }
inline void put_i64(Bytes& out, std::int64_t v) { put_u64(out, static_cast<std::uint64_t>(v)); }
// IEEE 754 bit patterns, copied unchanged.
inline void put_f32(Bytes& out, float v) { put_u32(out, std::bit_cast<std::uint32_t>(v)); }
inline void put_f64(Bytes& out, double v) { put_u64(out, std::bit_cast<std::uint64_t>(v)); }
// Appends the bytes of `data` unchanged.
inline void put_bytes(Bytes& out, ByteView data) { out.insert(out.end(), data.begin(), data.end()); }

// ---- Bounded readers: yield nothing and leave `pos` unchanged when too few bytes remain. ----

// True when `n` bytes can be read at `pos` without leaving `data`.
constexpr bool fits(ByteView data, std::size_t pos, std::size_t n) noexcept {
    return pos <= data.size() && n <= data.size() - pos;
}
inline std::optional<std::uint8_t> read_u8(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, 1)) return std::nullopt;
    return data[pos++];
}
inline std::optional<std::uint16_t> read_u16(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, 2)) return std::nullopt;
    const auto v = load_u16(data.data() + pos);
    pos += 2;
    return v;
}
inline std::optional<std::uint32_t> read_u32(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, 4)) return std::nullopt;
    const auto v = load_u32(data.data() + pos);
    pos += 4;
    return v;
}
inline std::optional<std::uint64_t> read_u64(ByteView data, std::size_t& pos) {
    if (!fits(data, pos, 8)) return std::nullopt;
    const auto v = load_u64(data.data() + pos);
    pos += 8;
    return v;
}
inline std::optional<double> read_f64(ByteView data, std::size_t& pos) {
    const auto bits = read_u64(data, pos);
    if (!bits) return std::nullopt;
    return std::bit_cast<double>(*bits);
}

}  // namespace korvane
