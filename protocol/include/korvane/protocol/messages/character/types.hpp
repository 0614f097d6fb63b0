#pragma once
// Records of the character-selection phase: the character list, creating, deleting, restoring
// and entering the world with a character, and the character error notice.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// One character of the character list: a u32, a text and a second u32.
struct CharacterListEntry {
    std::uint32_t value_a = 0;
    std::string text{};
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

// The character list, with one further value, a text and two one-byte values.
struct CharacterListData {
    std::vector<CharacterListEntry> entries{};
    std::uint32_t value = 0;
    std::string text{};
    std::uint8_t byte_a = 0;  // written widened to u32
    std::uint8_t byte_b = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// The appearance choices of a new character: fourteen u32 values, then six 8-byte values
// copied bit for bit (104 bytes).
struct CharacterCreateAppearanceData {
    std::array<std::uint32_t, 14> values{};
    std::array<std::uint64_t, 6> wide_values{};

    void pack(Bytes& out) const;
};

// A request to create a character.
struct CharacterCreateRequestData {
    std::string text_a{};
    std::array<std::uint32_t, 3> values_a{};
    CharacterCreateAppearanceData appearance{};
    std::array<std::uint32_t, 9> values_b{};
    std::vector<std::uint32_t> list{};  // written with a u32 count
    std::string text_b{};
    std::uint32_t value = 0;
    std::uint8_t byte_a = 0;  // written widened to u32
    std::uint8_t byte_b = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// The answer to a character creation. Result code 1 (kOk) carries the new character; then all
// three optional fields are required and packing refuses without them. For any other result
// only the code is written.
struct CharacterCreateResponseData {
    static constexpr std::uint32_t kOk = 1;

    std::uint32_t result = 0;
    std::optional<common::Guid> guid{};
    std::optional<std::string> name{};
    std::optional<std::uint32_t> trailing_value{};

    void pack(Bytes& out) const;
};

// A request to delete a character: a text and a u32.
struct CharacterDeleteRequestData {
    std::string text{};
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Entering the world: a u32 and a text.
struct CharacterEnterWorldData {
    std::uint32_t value = 0;
    std::string text{};

    void pack(Bytes& out) const;
};

// A request naming one character by its object id.
struct CharacterEnterWorldRequestData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};

// A request to restore a character: the same wire form as the enter-world request.
using CharacterRestoreRequestData = CharacterEnterWorldRequestData;

// A character error notice: one u32.
struct CharacterErrorData {
    std::uint32_t code = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
