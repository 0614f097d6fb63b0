#pragma once
// Inventory events sent to the client: container contents and where objects were put.

#include <cstdint>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// The contents of a container: a u32, then a u32 count and each entry's two u32 values in
// stored order.
struct ViewContentsEventData {
    struct Entry {
        std::uint32_t value_a = 0;
        std::uint32_t value_b = 0;

        void pack(Bytes& out) const;
    };

    std::uint32_t value = 0;
    std::vector<Entry> entries{};

    void pack(Bytes& out) const;
};

// An object put into a container: four u32 values.
struct InventoryPutObjInContainerEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;

    void pack(Bytes& out) const;
};

// An event about one object: its id alone.
struct CloseGroundContainerEventData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};

// Same wire form as CloseGroundContainerEventData: one object id.
using InventoryPutObjectIn3DEventData = CloseGroundContainerEventData;

// An object wielded: two u32 values.
struct WieldObjectEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// The server failed to save an inventory change: two u32 values.
struct InventoryServerSaveFailedEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
