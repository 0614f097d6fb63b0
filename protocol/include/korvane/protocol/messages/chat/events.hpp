#pragma once
// Chat events sent to the client: a private message and a channel broadcast.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A private message: two texts, three u32 values, then a constant u32 0.
struct TellEventData {
    std::string text_a{};
    std::string text_b{};
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// A message broadcast on a channel: a u32, then two texts.
struct ChannelBroadcastEventData {
    std::uint32_t value = 0;
    std::string text_a{};
    std::string text_b{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
