#pragma once
// Magic events: enchantments updated, dispelled or removed, spells removed or updated, and an
// item's mana.

#include <cstdint>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/magic/types.hpp"

namespace korvane::protocol {

// Several enchantments at once: u32 count, then each enchantment in stored order.
struct MagicUpdateMultipleEnchantmentsEventData {
    std::vector<Enchantment> enchantments{};

    void pack(Bytes& out) const;

    friend bool operator==(const MagicUpdateMultipleEnchantmentsEventData&,
                           const MagicUpdateMultipleEnchantmentsEventData&) = default;
};

// One enchantment dispelled: two u16 values.
struct MagicDispelEnchantmentEventData {
    std::uint16_t value_a = 0;
    std::uint16_t value_b = 0;

    void pack(Bytes& out) const;
};

// Same wire form as MagicDispelEnchantmentEventData: two u16 values.
using MagicRemoveEnchantmentEventData = MagicDispelEnchantmentEventData;

// Several enchantments dispelled: u32 count, then each entry's two u16 values in stored order.
struct MagicDispelMultipleEnchantmentsEventData {
    std::vector<MagicDispelEnchantmentEventData> entries{};

    void pack(Bytes& out) const;
};

// Same wire form as MagicDispelMultipleEnchantmentsEventData.
using MagicRemoveMultipleEnchantmentsEventData = MagicDispelMultipleEnchantmentsEventData;

// A spell removed: two u16 values.
struct MagicRemoveSpellEventData {
    std::uint16_t value_a = 0;
    std::uint16_t value_b = 0;

    void pack(Bytes& out) const;
};

// Same wire form as MagicRemoveSpellEventData: two u16 values.
using MagicUpdateSpellEventData = MagicRemoveSpellEventData;

// The answer to a query of an item's mana: a u32 and a 4-byte value.
struct QueryItemManaResponseEventData {
    std::uint32_t value_a = 0;
    float value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
