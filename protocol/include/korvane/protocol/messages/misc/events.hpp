#pragma once
// Events of general use: plain texts, completions and errors, character confirmations, and the
// record that rides an event without a body.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A single text, written alone.
struct TextEventData {
    std::string text{};

    void pack(Bytes& out) const;
};

// Fixed-size values carried by an event whose wire form has no body: packing writes nothing.
struct UnwrittenEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes&) const {}
};

// A use finished: one u32.
struct UseDoneEventData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Same wire form as UseDoneEventData: one u32.
using GameErrorEventData = UseDoneEventData;

// An error with a text: a u32, then the text.
struct GameErrorWithStringEventData {
    std::uint32_t value = 0;
    std::string text{};

    void pack(Bytes& out) const;
};

// A request to confirm something: two u32 values, then a text.
struct CharacterConfirmationRequestEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::string text{};

    void pack(Bytes& out) const;
};

// A confirmation finished: two u32 values.
struct CharacterConfirmationDoneEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
