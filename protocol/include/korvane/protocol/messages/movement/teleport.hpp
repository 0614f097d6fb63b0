#pragma once
// The player teleport notice.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A teleport notice: one u16, then padding to 4 on the whole buffer.
struct PlayerTeleportData {
    std::uint16_t short_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const PlayerTeleportData&, const PlayerTeleportData&) = default;
};

}  // namespace korvane::protocol
