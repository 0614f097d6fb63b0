#pragma once
// Writers for runs of same-width values that the movement records carry as arrays.

#include <array>
#include <cstddef>
#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Appends each value as a u16, in order.
template <std::size_t N>
void put_u16s(Bytes& out, const std::array<std::uint16_t, N>& values) {
    for (const auto v : values) put_u16(out, v);
}

// Appends each value as an f32, in order.
template <std::size_t N>
void put_f32s(Bytes& out, const std::array<float, N>& values) {
    for (const float v : values) put_f32(out, v);
}

}  // namespace korvane::protocol
