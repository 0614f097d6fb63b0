#pragma once
// Combat requests: attacking a target, changing the combat mode, asking for a target's health.

#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// A close-range attack on a target: three u32 values.
struct TargetedMeleeAttackActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// A ranged attack on a target: three u32 values.
struct TargetedMissileAttackActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// A change of the player's combat mode: one u32.
struct ChangeCombatModeActionData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// A request for the health of an object: its object id.
struct QueryHealthActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
