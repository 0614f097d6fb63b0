#pragma once
// Visual and sound effects played on an object.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// An effect to play: two u32 values and a 4-byte value (copied bit for bit).
struct PlayEffectData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    float value_c = 0;

    void pack(Bytes& out) const;
};

// A sound to play: the same wire form as an effect.
using PlaySoundData = PlayEffectData;

}  // namespace korvane::protocol
