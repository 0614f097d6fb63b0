#pragma once
// Combat events sent to the client: attack outcomes and health updates.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// An attack finished: one u32.
struct AttackDoneEventData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Told to the attacker: a text, a u32, an f64, a u32, a one-byte value widened to u32 and an
// 8-byte value.
struct AttackerNotificationEventData {
    std::string text{};
    std::uint32_t value_a = 0;
    double float_value = 0;
    std::uint32_t value_b = 0;
    std::uint8_t byte_value = 0;
    double wide_value = 0;

    void pack(Bytes& out) const;
};

// Told to the defender: a text, a u32, an f64, two u32, a one-byte value widened to u32 and an
// 8-byte value, then padding to 4 on the whole buffer (nothing after an aligned start, as every
// field after the padded text is a multiple of 4 bytes long).
struct DefenderNotificationEventData {
    std::string text{};
    std::uint32_t value_a = 0;
    double float_value = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint8_t byte_value = 0;
    double wide_value = 0;

    void pack(Bytes& out) const;
};

// A health update: a u32 and a 4-byte value.
struct UpdateHealthEventData {
    std::uint32_t value_a = 0;
    float value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
