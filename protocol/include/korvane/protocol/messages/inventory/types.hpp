#pragma once
// Inventory records sent at the top level of a game message.

#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// Removes one object from the inventory: its object id.
struct InventoryRemoveObjectData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};

// A new stack size: a leading u8 (written as one byte), then three u32 values.
struct SetStackSizeData {
    std::uint8_t leading_byte = 0;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
