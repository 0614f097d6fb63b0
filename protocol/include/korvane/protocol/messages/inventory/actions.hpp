#pragma once
// Inventory requests: wielding, moving, splitting, merging, giving, dropping and salvaging items.

#include <cstdint>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// Picking an item up and wielding it: two u32 values.
struct GetAndWieldItemActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Splitting part of a stack out into the world: two u32 values.
struct StackableSplitTo3DActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Handing an object to someone: three u32 values.
struct GiveObjectRequestActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// Putting an item into a container: three u32 values.
struct PutItemInContainerActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// Merging one stack into another: three u32 values.
struct StackableMergeActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// Splitting part of a stack into a container: four u32 values.
struct StackableSplitToContainerActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;

    void pack(Bytes& out) const;
};

// Splitting part of a stack and wielding it: three u32 values.
struct StackableSplitToWieldActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// Dropping an item: its object id.
struct DropItemActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Closing the view of a container's contents: the container's object id.
struct NoLongerViewingContentsActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Salvaging items with a tool: a u32, then the items as a u32 count and one u32 each, in
// stored order.
struct SalvageItemsWithActionData {
    std::uint32_t value = 0;
    std::vector<std::uint32_t> items{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
