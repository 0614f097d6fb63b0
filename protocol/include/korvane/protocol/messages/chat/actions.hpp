#pragma once
// Chat requests: speaking aloud, telling one player, speaking on a channel.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Speech heard nearby: one text.
struct TalkActionData {
    std::string text{};

    void pack(Bytes& out) const;
};

// A private message: two texts.
struct TellActionData {
    std::string text_a{};
    std::string text_b{};

    void pack(Bytes& out) const;
};

// Speech on a chat channel: a u32, then a text.
struct ChatChannelActionData {
    std::uint32_t value = 0;
    std::string text{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
