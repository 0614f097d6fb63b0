#pragma once
// Trade events sent to the client: a vendor's offer and the course of a trade.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"
#include "korvane/protocol/messages/object/description.hpp"

namespace korvane::protocol {

// A vendor's offer: nine u32 values, a text, then the item list (u32 count; per item a u32, the
// item's object id and its public description), padded to 4 on the whole buffer.
struct ApproachVendorEventData {
    // One offered item.
    struct Item {
        std::uint32_t value = 0;
        common::Guid object_id;
        PublicObjectDescription description;

        void pack(Bytes& out) const;
    };

    std::array<std::uint32_t, 9> values{};
    std::string text;
    std::vector<Item> items;

    void pack(Bytes& out) const;
};

// A trade registered: two u32 values and an 8-byte value.
struct RegisterTradeEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    double wide_value = 0;

    void pack(Bytes& out) const;
};

// A change of a trade's state: one object id. The four trade-state records share this form.
struct OpenTradeEventData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};
using AcceptTradeEventData = OpenTradeEventData;
using DeclineTradeEventData = OpenTradeEventData;
using ResetTradeEventData = OpenTradeEventData;

// A trade closed: one u32.
struct CloseTradeEventData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// An object added to a trade: three u32 values.
struct AddToTradeEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// A trade failed: two u32 values.
struct TradeFailureEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
