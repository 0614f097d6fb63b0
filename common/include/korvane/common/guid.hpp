#pragma once
// Object identifiers of the game records.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::common {

// A 32-bit object identifier; packs as one little-endian u32.
struct Guid {
    std::uint32_t value = 0;

    // Appends the identifier as a u32.
    void pack(Bytes& out) const { put_u32(out, value); }

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace korvane::common
