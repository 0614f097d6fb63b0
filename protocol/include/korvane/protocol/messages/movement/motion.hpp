#pragma once
// The motion event and its move-to bodies.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"
#include "korvane/protocol/messages/movement/types.hpp"

namespace korvane::protocol {

// Parameters of a move-to motion: u32, then six f32 values.
struct MoveToParameters {
    std::uint32_t value_a = 0;
    std::array<float, 6> floats{};

    void pack(Bytes& out) const;

    friend bool operator==(const MoveToParameters&, const MoveToParameters&) = default;
};

// A move towards an object: object id, u32, three f32, the parameters, f32.
struct MoveToObject {
    common::Guid object_id;
    std::uint32_t value_a = 0;
    std::array<float, 3> floats{};
    MoveToParameters parameters;
    float float_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const MoveToObject&, const MoveToObject&) = default;
};

// A move towards a place: u32, three f32, the parameters, f32.
struct MoveToPosition {
    std::uint32_t value_a = 0;
    std::array<float, 3> floats{};
    MoveToParameters parameters;
    float float_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const MoveToPosition&, const MoveToPosition&) = default;
};

// An object's motion: a fixed head (the u8 after the three u16 is followed by padding to 4 on
// the whole buffer), then one motion body. `byte_b` and `byte_c` are written as stored; they
// are not derived from the body. Refuses what the interpreted state refuses.
struct MovementEventData {
    // The interpreted state, then its trailing u32 only when present.
    struct Interpreted {
        InterpretedMotionState state;
        std::optional<std::uint32_t> value_a;

        friend bool operator==(const Interpreted&, const Interpreted&) = default;
    };
    // A turn that names an object: u32, f32, u32, f32, f32.
    struct TurnWithObject {
        std::uint32_t value_a = 0;
        float float_a = 0;
        std::uint32_t value_b = 0;
        float float_b = 0;
        float float_c = 0;

        friend bool operator==(const TurnWithObject&, const TurnWithObject&) = default;
    };
    // A turn without an object: u32, f32, f32.
    struct TurnWithoutObject {
        std::uint32_t value_a = 0;
        float float_a = 0;
        float float_b = 0;

        friend bool operator==(const TurnWithoutObject&, const TurnWithoutObject&) = default;
    };
    using Body =
        std::variant<Interpreted, MoveToObject, MoveToPosition, TurnWithObject, TurnWithoutObject>;

    common::Guid object_id;
    std::array<std::uint16_t, 3> shorts{};
    std::uint8_t byte_a = 0;
    std::uint8_t byte_b = 0;
    std::uint8_t byte_c = 0;
    std::uint16_t short_a = 0;
    Body body;

    void pack(Bytes& out) const;

    friend bool operator==(const MovementEventData&, const MovementEventData&) = default;
};

}  // namespace korvane::protocol
