#pragma once
// A character's skill as the player description carries it.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// One skill: u32 identifier, u16 value, the constant u16 1, four u32, an 8-byte value
// (32 bytes, unpadded).
struct CreatureSkill {
    std::uint32_t id = 0;
    std::uint16_t short_a = 0;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    double wide_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const CreatureSkill&, const CreatureSkill&) = default;
};

}  // namespace korvane::protocol
