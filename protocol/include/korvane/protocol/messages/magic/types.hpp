#pragma once
// A spell effect that lasts on a character.

#include <array>
#include <cstdint>
#include <optional>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// One enchantment: four u16, u32, two 8-byte values, three u32, an 8-byte value, three u32,
// then `value_h` only when present (60 bytes without it, 64 with it; unpadded).
struct Enchantment {
    std::array<std::uint16_t, 4> shorts{};
    std::uint32_t value_a = 0;
    double wide_a = 0;
    double wide_b = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    double wide_c = 0;
    std::uint32_t value_e = 0;
    std::uint32_t value_f = 0;
    std::uint32_t value_g = 0;
    std::optional<std::uint32_t> value_h;

    void pack(Bytes& out) const;

    friend bool operator==(const Enchantment&, const Enchantment&) = default;
};

}  // namespace korvane::protocol
