#pragma once
// Vector updates of a moving object.

#include <array>
#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A vector update: u32, six f32 values, two u16 (34 bytes, unpadded).
struct VectorUpdateData {
    std::uint32_t value_a = 0;
    std::array<float, 6> floats{};
    std::uint16_t short_a = 0;
    std::uint16_t short_b = 0;

    void pack(Bytes& out) const;

    friend bool operator==(const VectorUpdateData&, const VectorUpdateData&) = default;
};

}  // namespace korvane::protocol
