#pragma once
// Requests aimed at world objects: using one, using one on another, identifying one.

#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// Using an object: its object id.
struct UseActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Using one object on another: two u32 values.
struct UseWithTargetActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// A request for an object's full description: its object id.
struct IdentifyObjectActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
