#pragma once
// The player's own object and the updates of its attributes, skills and vitals.
//
// Every update has a private form, about the player, and a public form, about the object named
// by `object_id`. Both start with the leading byte, written as one byte; the public form writes
// the object id next and then the same fields as the private form. The private form never
// writes the object id. The public form refuses to pack without one, leaving the buffer as it
// was, since writing it without the id would shift every field after it.

#include <cstdint>
#include <optional>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// The object the player controls: its object id.
struct PlayerCreateData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};

// An attribute update: a key and three u32 values.
struct UpdateAttribute {
    std::uint8_t leading_byte = 0;
    std::optional<common::Guid> object_id{};  // required by the public form
    std::uint32_t key = 0;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack_private(Bytes& out) const;
    void pack_public(Bytes& out) const;
};

// A skill update: a key, two u16 values, four u32 values and an 8-byte value (copied bit for
// bit).
struct UpdateSkill {
    std::uint8_t leading_byte = 0;
    std::optional<common::Guid> object_id{};  // required by the public form
    std::uint32_t key = 0;
    std::uint16_t short_a = 0;
    std::uint16_t short_b = 0;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    double wide_value = 0;

    void pack_private(Bytes& out) const;
    void pack_public(Bytes& out) const;
};

// A skill level update: a key and its u32 value.
struct UpdateSkillLevel {
    std::uint8_t leading_byte = 0;
    std::optional<common::Guid> object_id{};  // required by the public form
    std::uint32_t key = 0;
    std::uint32_t value = 0;

    void pack_private(Bytes& out) const;
    void pack_public(Bytes& out) const;
};

// A vital update: a key and four u32 values.
struct UpdateVital {
    std::uint8_t leading_byte = 0;
    std::optional<common::Guid> object_id{};  // required by the public form
    std::uint32_t key = 0;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;

    void pack_private(Bytes& out) const;
    void pack_public(Bytes& out) const;
};

// An update of a vital's current value: a key and its u32 value. It exists only in the private
// form, so it carries no object id.
struct UpdateVitalCurrent {
    std::uint8_t leading_byte = 0;
    std::uint32_t key = 0;
    std::uint32_t value = 0;

    void pack_private(Bytes& out) const;
};

}  // namespace korvane::protocol
