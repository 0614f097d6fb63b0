#pragma once
// Magic requests: casting spells, removing a spell from the spell book, asking for an item's
// mana.

#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// Casting a spell at a target: two u32 values.
struct CastTargetedSpellActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Casting a spell without a target: one u32.
struct CastUntargetedSpellActionData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Removing a spell from the spell book: one u32.
struct RemoveSpellFromBookActionData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// A request for the mana of an item: its object id.
struct QueryItemManaActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
