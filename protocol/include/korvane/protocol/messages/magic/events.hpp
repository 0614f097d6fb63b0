#pragma once
// Magic events that carry enchantments.

#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/magic/types.hpp"

namespace korvane::protocol {

// Several enchantments at once: u32 count, then each enchantment in stored order.
struct MagicUpdateMultipleEnchantmentsEventData {
    std::vector<Enchantment> enchantments;

    void pack(Bytes& out) const;

    friend bool operator==(const MagicUpdateMultipleEnchantmentsEventData&,
                           const MagicUpdateMultipleEnchantmentsEventData&) = default;
};

}  // namespace korvane::protocol
