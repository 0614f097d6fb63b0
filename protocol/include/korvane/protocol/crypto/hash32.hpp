#pragma once
// The protocol's 32-bit additive checksum.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol::crypto {

struct Hash32 {
    // (length << 16) plus every whole little-endian 32-bit word, plus the 0-3 tail bytes
    // weighted big-endian (first tail byte << 24), all modulo 2^32. One pass, no allocation.
    static std::uint32_t compute(ByteView data) noexcept;
};

}  // namespace korvane::protocol::crypto
