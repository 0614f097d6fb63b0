#pragma once
// Requests outside any one topic: the autonomy level, the answer to a confirmation, and the
// requests that carry one text alone.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Setting the autonomy level: one u32.
struct AutonomyLevelActionData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// The answer to a confirmation request: two u32 values, then a one-byte value.
struct ConfirmationResponseActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint8_t byte_value = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// A request whose body is one text and nothing else.
struct OneTextActionData {
    std::string text{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
