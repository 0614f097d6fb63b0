#pragma once
// Locations in the game world.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::common {

// A point inside a cell.
struct Origin {
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const Origin&, const Origin&) = default;
};

// An orientation as four components in their stored order.
struct Rotation {
    float r0 = 0;
    float r1 = 0;
    float r2 = 0;
    float r3 = 0;

    friend bool operator==(const Rotation&, const Rotation&) = default;
};

// A cell identifier, an origin and a rotation; packs as exactly 32 bytes:
// cell (u32), x, y, z, r0, r1, r2, r3 (f32 each).
struct WorldPosition {
    std::uint32_t cell_id = 0;
    Origin origin;
    Rotation rotation;

    // Appends the 32-byte wire form.
    void pack(Bytes& out) const {
        put_u32(out, cell_id);
        put_f32(out, origin.x);
        put_f32(out, origin.y);
        put_f32(out, origin.z);
        put_f32(out, rotation.r0);
        put_f32(out, rotation.r1);
        put_f32(out, rotation.r2);
        put_f32(out, rotation.r3);
    }

    friend bool operator==(const WorldPosition&, const WorldPosition&) = default;
};

}  // namespace korvane::common
