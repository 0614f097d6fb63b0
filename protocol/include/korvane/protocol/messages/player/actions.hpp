#pragma once
// Character requests: raising and training abilities, setting one character option, swearing
// and breaking allegiance.

#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// Raising an attribute: two u32 values.
struct RaiseAttributeActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Raising a skill: two u32 values.
struct RaiseSkillActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Raising a vital: two u32 values.
struct RaiseVitalActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Training a skill: two u32 values.
struct TrainSkillActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Setting one character option: a u32, then a one-byte value.
struct SetSingleCharacterOptionActionData {
    std::uint32_t value = 0;
    std::uint8_t byte_value = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// Swearing allegiance to a player: that player's object id.
struct SwearAllegianceActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Breaking allegiance with a player: that player's object id.
struct BreakAllegianceActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
