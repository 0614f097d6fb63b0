#pragma once
// The player's movement requests.

#include <array>
#include <cstdint>

#include "korvane/common/bytes.hpp"
#include "korvane/common/position.hpp"
#include "korvane/protocol/messages/movement/types.hpp"

namespace korvane::protocol {

// A jump: four 4-byte values, four u16, two u32 (32 bytes, unpadded).
struct JumpActionData {
    std::array<float, 4> words{};
    std::array<std::uint16_t, 4> shorts{};
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const JumpActionData&, const JumpActionData&) = default;
};

// A change of the player's motion: the raw motion state, the position, four u16, a u8, then
// padding to 4 on the whole buffer. Refuses what the raw motion state refuses.
struct MoveToStateActionData {
    RawMotionState motion;
    common::WorldPosition position;
    std::array<std::uint16_t, 4> shorts{};
    std::uint8_t byte_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const MoveToStateActionData&, const MoveToStateActionData&) = default;
};

// The player's own position report: the position, four u16, a u8, then padding to 4 on the
// whole buffer.
struct AutonomousPositionActionData {
    common::WorldPosition position;
    std::array<std::uint16_t, 4> shorts{};
    std::uint8_t byte_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const AutonomousPositionActionData&,
                           const AutonomousPositionActionData&) = default;
};

}  // namespace korvane::protocol
