#pragma once
// Sequence numbers are u32 and wrap. Whether one is ahead of another is decided here and
// nowhere else.

#include <cstdint>

namespace korvane::session {

// How far `to` lies ahead of `from`: the difference modulo 2^32 read as a signed 32-bit
// number. Positive when `to` is ahead, 0 when equal, negative when behind (so after
// 0xFFFFFFFF comes 0, one ahead).
constexpr std::int32_t sequence_distance(std::uint32_t from, std::uint32_t to) noexcept {
    return static_cast<std::int32_t>(to - from);
}

}  // namespace korvane::session
