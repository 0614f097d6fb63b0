#pragma once
// Motion states shared by the motion event and the move-to-state action.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// One motion entry: two u16 values and a 4-byte value (8 bytes, unpadded).
struct MotionItem {
    std::uint16_t short_a = 0;
    std::uint16_t short_b = 0;
    float word_a = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const MotionItem&, const MotionItem&) = default;
};

// A motion state as the world sees it. The header word carries the item count above the 7-bit
// `flags`; the optional fields are written when present, so `flags` must agree with them (not
// checked). Packing refuses `flags` wider than 7 bits and more than 2^25 - 1 items. Ends
// padded to 4 on the whole buffer.
struct InterpretedMotionState {
    static constexpr std::uint32_t kMaxFlags = 0x7F;
    static constexpr std::size_t kMaxItems = (std::size_t{1} << 25) - 1;

    std::uint32_t flags = 0;
    std::array<std::optional<std::uint16_t>, 4> shorts;
    std::array<std::optional<float>, 3> floats;
    std::vector<MotionItem> items;

    void pack(Bytes& out) const;

    friend bool operator==(const InterpretedMotionState&, const InterpretedMotionState&) = default;
};

// A motion state as the player's input produced it. The header word keeps the low 11 bits of
// `flags` and carries the item count above them; each optional field is written when present,
// so `flags` must agree with them (not checked). Packing refuses more than 2^21 - 1 items.
// No padding.
struct RawMotionState {
    static constexpr std::uint32_t kFlagsMask = 0x7FF;
    static constexpr std::size_t kMaxItems = (std::size_t{1} << 21) - 1;

    std::uint32_t flags = 0;
    std::optional<std::uint32_t> value_a;
    std::optional<std::uint32_t> value_b;
    std::optional<std::uint32_t> value_c;
    std::optional<std::uint32_t> value_d;
    std::optional<float> float_a;
    std::optional<std::uint32_t> value_e;
    std::optional<std::uint32_t> value_f;
    std::optional<float> float_b;
    std::optional<std::uint32_t> value_g;
    std::optional<std::uint32_t> value_h;
    std::optional<float> float_c;
    std::vector<MotionItem> items;

    void pack(Bytes& out) const;

    friend bool operator==(const RawMotionState&, const RawMotionState&) = default;
};

}  // namespace korvane::protocol
