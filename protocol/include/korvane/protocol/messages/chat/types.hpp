#pragma once
// Text the player sees: server messages, speech heard nearby or at range, and emotes.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A message from the server: a text and a u32.
struct ServerMessageData {
    std::string text{};
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Speech heard nearby: two texts and two u32 values.
struct HearSpeechData {
    std::string text_a{};
    std::string text_b{};
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// Speech heard at range: two texts, a u32, an f32 and a u32.
struct HearRangedSpeechData {
    std::string text_a{};
    std::string text_b{};
    std::uint32_t value_a = 0;
    float value_b = 0;
    std::uint32_t value_c = 0;

    void pack(Bytes& out) const;
};

// An emote: a u32, then two texts.
struct EmoteTextData {
    std::uint32_t value = 0;
    std::string text_a{};
    std::string text_b{};

    void pack(Bytes& out) const;
};

// A soul emote: the same wire form as an emote.
using SoulEmoteData = EmoteTextData;

}  // namespace korvane::protocol
