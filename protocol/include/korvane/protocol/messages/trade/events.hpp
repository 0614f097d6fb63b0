#pragma once
// Trade events sent to the client.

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

}  // namespace korvane::protocol
