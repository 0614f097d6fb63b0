#pragma once
// Combat records sent at the top level of a game message.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Notice that a player was killed: a text and two u32 values.
struct PlayerKilledData {
    std::string text{};
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
