#pragma once
// Chat-service text encoding and the chat-service records built on it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Writes `text` (UTF-8; invalid bytes read as U+FFFD) as UTF-16: a one-byte count of code units
// below 0x80, otherwise two bytes ((n >> 8) | 0x80, n & 0xFF); then each code unit as a
// little-endian u16. No padding, no terminator. Refuses more than 0x7FFF code units.
void write_utf16_string(Bytes& out, std::string_view text);

// Chat-service payload with two texts.
struct ChatServiceTwoTextsPayload {
    std::uint32_t value_a = 0;
    std::string text_a{};
    std::string text_b{};
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    std::uint32_t value_e = 0;
};

// Chat-service payload with one text; two constant 2 words follow its first value.
struct ChatServiceOneTextPayload {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::string text{};
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    std::uint32_t value_e = 0;
    std::uint32_t value_f = 0;
};

// Chat-service payload of four u32 values.
struct ChatServiceFourValuesPayload {
    std::array<std::uint32_t, 4> values{};
};

// Chat-service payload already in wire form, written verbatim.
struct ChatServiceRawPayload {
    Bytes bytes{};
};

using ChatServicePayload = std::variant<ChatServiceTwoTextsPayload, ChatServiceOneTextPayload,
                                        ChatServiceFourValuesPayload, ChatServiceRawPayload>;

// A chat-service message: seven header values and one of four payload forms. Packs as
// u32 (payload bytes + 40), the header values, u32 (payload bytes + 8), then the payload
// unpadded; its texts are UTF-16 strings.
struct ChatServiceMessageData {
    std::array<std::uint32_t, 7> header{};
    ChatServicePayload payload{};

    void pack(Bytes& out) const;
};

// The chat-service channel set-up: ten u32 values; the first and the seventh are optional and
// written as 0 when absent.
struct SetChatServiceChannelsEventData {
    std::optional<std::uint32_t> value_a{};
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    std::uint32_t value_e = 0;
    std::uint32_t value_f = 0;
    std::optional<std::uint32_t> value_g{};
    std::uint32_t value_h = 0;
    std::uint32_t value_i = 0;
    std::uint32_t value_j = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
