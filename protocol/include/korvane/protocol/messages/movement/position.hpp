#pragma once
// Position updates: the flagged position pack and the records that carry positions.

#include <array>
#include <cstdint>
#include <optional>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"
#include "korvane/common/position.hpp"

namespace korvane::protocol {

// Bits of PositionPack::flags that decide which fields are on the wire.
namespace position_flags {
inline constexpr std::uint32_t HAS_VECTOR = 0x01;
inline constexpr std::uint32_t HAS_VALUE = 0x02;
inline constexpr std::uint32_t NO_R0 = 0x08;
inline constexpr std::uint32_t NO_R1 = 0x10;
inline constexpr std::uint32_t NO_R2 = 0x20;
inline constexpr std::uint32_t NO_R3 = 0x40;
}  // namespace position_flags

// A position with a flags word that decides its wire form: `flags` is written as stored, a set
// NO_R* bit leaves that rotation component out, and HAS_VECTOR / HAS_VALUE include their field
// (zeros when it is absent). The fields' own presence never changes the layout. No padding.
struct PositionPack {
    std::uint32_t flags = 0;
    common::WorldPosition position;
    std::optional<std::array<float, 3>> vector;
    std::optional<std::uint32_t> value_a;
    std::array<std::uint16_t, 4> counters{};

    void pack(Bytes& out) const;

    friend bool operator==(const PositionPack&, const PositionPack&) = default;
};

// An object's new position: its id, then the flagged position pack.
struct UpdatePositionData {
    common::Guid object_id;
    PositionPack position;

    void pack(Bytes& out) const;

    friend bool operator==(const UpdatePositionData&, const UpdatePositionData&) = default;
};

// A position sent about the player alone: u8, u32, then the 32-byte position.
struct PrivateUpdatePositionData {
    std::uint8_t byte_a = 0;
    std::uint32_t value_a = 0;
    common::WorldPosition position;

    void pack(Bytes& out) const;

    friend bool operator==(const PrivateUpdatePositionData&,
                           const PrivateUpdatePositionData&) = default;
};

// A position sent about any object: u8, two u32, then the 32-byte position.
struct PublicUpdatePositionData {
    std::uint8_t byte_a = 0;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    common::WorldPosition position;

    void pack(Bytes& out) const;

    friend bool operator==(const PublicUpdatePositionData&,
                           const PublicUpdatePositionData&) = default;
};

// A position the server decides for the player: u32, the position, four u16, u32, then
// padding to 4 on the whole buffer.
struct ServerAutonomousPositionData {
    std::uint32_t value_a = 0;
    common::WorldPosition position;
    std::array<std::uint16_t, 4> shorts{};
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const ServerAutonomousPositionData&,
                           const ServerAutonomousPositionData&) = default;
};

}  // namespace korvane::protocol
