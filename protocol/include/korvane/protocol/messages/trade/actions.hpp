#pragma once
// Trade requests: buying from and selling to a vendor, and the steps of a trade between
// players.

#include <cstdint>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// One entry of a purchase or a sale: two u32 values.
struct VendorTradeEntry {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Buying from a vendor: a u32, then the entries as a u32 count and the entries in stored order.
struct BuyActionData {
    std::uint32_t value = 0;
    std::vector<VendorTradeEntry> entries{};

    void pack(Bytes& out) const;
};

// Selling to a vendor: a u32, then the entries as a u32 count and the entries in stored order.
struct SellActionData {
    std::uint32_t value = 0;
    std::vector<VendorTradeEntry> entries{};

    void pack(Bytes& out) const;
};

// Opening trade negotiations with a player: that player's object id.
struct OpenTradeNegotiationsActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Adding an item to the trade: two u32 values.
struct AddToTradeActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Accepting the trade: a u32, an 8-byte value (copied bit for bit), then four u32 values.
struct AcceptTradeActionData {
    std::uint32_t value_a = 0;
    std::uint64_t wide_value = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    std::uint32_t value_e = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
