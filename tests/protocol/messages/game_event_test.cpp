// Wire forms of the game event envelope and the event records it defines inline.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/game_event.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

using namespace game_event;

// Hex digit pairs; spaces only group the fields for the reader.
std::string hex(std::string_view text) {
    // The spaces in the grouped hex are removed before decoding.
    std::string digits;
    for (const char c : text) {
        if (c != ' ') digits.push_back(c);
    }
    // Gives back the hex_list form of the bytes, so that expected strings compare in the same
    // printed form that packed returns.
    return hex_list(from_hex(digits).value());
}

// The header words 5 and 7 that every message below starts with.
constexpr std::string_view kHeader = "05000000 07000000 ";

// Always uses header words 5 and 7, which are what kHeader spells out, and returns the packed
// bytes as hex_list text for direct comparison.
std::string packed(Event event) {
    Bytes out;
    GameEventMessage{.header_a = 5, .header_b = 7, .event = std::move(event)}.pack(out);
    return hex_list(out);
}

// Alternative `I` default-constructed (the raw one with a stored opcode), packed; returns the
// u32 that follows the header words.
template <std::size_t I>
std::uint32_t packed_opcode() {
    // Default-constructs the alternative at position I.
    Event event{std::in_place_index<I>};
    // get_if gives null for every alternative except the raw one; that one gets the stored opcode
    // 0x12345678, which row 59 of the expected table lists.
    if (auto* raw = std::get_if<RawAlternative>(&event)) raw->opcode = 0x12345678;
    Bytes out;
    GameEventMessage{.header_a = 5, .header_b = 7, .event = event}.pack(out);
    // 12 bytes are the two header words plus the opcode.
    EXPECT_GE(out.size(), 12u) << "alternative " << I;
    // The first 8 bytes must be the header words 5 and 7, whatever the alternative.
    EXPECT_EQ(hex_list(ByteView(out).first(8)), hex(kHeader)) << "alternative " << I;
    // The u32 at offset 8 is the opcode, the one that follows both header words.
    return load_u32(out.data() + 8);
}

template <std::size_t... I>
std::vector<std::pair<std::size_t, std::uint32_t>> packed_opcodes(std::index_sequence<I...>) {
    // Each opcode is paired with its index, so a failed comparison shows which alternative wrote
    // the wrong word.
    return {{I, packed_opcode<I>()}...};
}

TEST(GameEvent, EveryAlternativeWritesItsTableOpcode) {
    const std::vector<std::pair<std::size_t, std::uint32_t>> expected = {
        {0, 0x0013},  {1, 0x01EA},  {2, 0x0196},  {3, 0x0022},  {4, 0x019A},  {5, 0x0023},
        {6, 0x02BD},  {7, 0x0147},  {8, 0x0295},  {9, 0x0004},  {10, 0x02EB}, {11, 0x0282},
        {12, 0x01A7}, {13, 0x01B1}, {14, 0x01B2}, {15, 0x01B3}, {16, 0x01B4}, {17, 0x01B8},
        {18, 0x01AC}, {19, 0x01AD}, {20, 0x02C2}, {21, 0x02C4}, {22, 0x02C3}, {23, 0x02C5},
        {24, 0x02C6}, {25, 0x0312}, {26, 0x02C1}, {27, 0x01A8}, {28, 0x02C7}, {29, 0x02C8},
        {30, 0x028A}, {31, 0x028B}, {32, 0x01C7}, {33, 0x00C9}, {34, 0x00A0}, {35, 0x0274},
        {36, 0x0276}, {37, 0x0052}, {38, 0x01C0}, {39, 0x0264}, {40, 0x02BE}, {41, 0x02BF},
        {42, 0x02C0}, {43, 0x01FD}, {44, 0x01FE}, {45, 0x01FF}, {46, 0x0200}, {47, 0x0202},
        {48, 0x0203}, {49, 0x0205}, {50, 0x0207}, {51, 0x0208}, {52, 0x00B4}, {53, 0x00B8},
        {54, 0x0062}, {55, 0x00A3}, {56, 0x00A4}, {57, 0x01C9}, {58, 0x01CA},
        {59, 0x12345678},  // the raw alternative writes its stored opcode
    };
    // The sequence length follows the variant, so a change in the number of alternatives makes the
    // two vectors differ in length and fails this one comparison.
    EXPECT_EQ(packed_opcodes(std::make_index_sequence<std::variant_size_v<Event>>{}), expected);
}

struct Case {
    const char* name;
    Event event;
    // The expected body is written as grouped hex; expect_cases puts kHeader in front of it.
    std::string_view body;  // after the header words
};

// Each case is packed behind header words 5 and 7, and its name is attached to any failure.
void expect_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(packed(c.event), hex(std::string(kHeader) + std::string(c.body))) << c.name;
    }
}

// The two carried records hold values, yet only their opcode reaches the buffer; the raw one
// writes its stored opcode and bytes without padding.
TEST(GameEvent, EnvelopeWritesHeaderWordsOpcodeAndNothingElse) {
    expect_cases({
        {"bodiless", Notice01EA{}, "EA010000"},
        {"carried record, first", Unwritten02C6{{.value_a = 1, .value_b = 2}}, "C6020000"},
        {"carried record, second", Unwritten0312{{.value_a = 3, .value_b = 4}}, "12030000"},
        {"raw, stored opcode and bytes unpadded",
         RawAlternative{.opcode = 0x12345678, .bytes = {0xAA, 0xBB, 0xCC}}, "78563412 AABBCC"},
    });
}

// Padding is counted from buffer offset 0, where the opcode ends at 12. For Tell: length word to
// 14, "a" to 15, one pad byte to 16; "bc" ends at 20, already aligned, so no padding follows. For
// an empty text, the length word ends at 14 and two pad bytes bring it to 16.
TEST(GameEvent, InlineRecordsWriteTheirRowsInOrder) {
    expect_cases({
        {"tell ends with a zero word",
         Tell{{.text_a = "a", .text_b = "bc", .value_a = 1, .value_b = 2, .value_c = 3}},
         "BD020000 0100 61 00 0200 6263 01000000 02000000 03000000 00000000"},
        {"view contents, no entries", ViewContents{{.value = 0x11}},
         "96010000 11000000 00000000"},
        {"view contents, entries in stored order",
         ViewContents{{.value = 0x11, .entries = {{3, 4}, {1, 2}}}},
         "96010000 11000000 02000000 03000000 04000000 01000000 02000000"},
        {"four u32", InventoryPutObjInContainer{{1, 2, 3, 4}},
         "22000000 01000000 02000000 03000000 04000000"},
        {"object id", OpenTrade{{.object_id = {0x50000001}}}, "FE010000 01000050"},
        {"u32 then two texts, each padded",
         ChannelBroadcast{{.value = 9, .text_a = "x", .text_b = ""}},
         "47010000 09000000 0100 78 00 0000 0000"},
        {"one text", Text01B3{{.text = "hello"}}, "B3010000 0500 68656C6C6F 00"},
        {"attacker: byte widened, f64 and 8-byte value",
         AttackerNotification{{.text = "",
                               .value_a = 1,
                               .float_value = 1.5,
                               .value_b = 2,
                               .byte_value = 0xFF,
                               .wide_value = -2.0}},
         "B1010000 0000 0000 01000000 000000000000F83F 02000000 FF000000 00000000000000C0"},
        {"defender: aligned, so the final padding adds nothing",
         DefenderNotification{{.text = "ab",
                               .value_a = 1,
                               .float_value = 1.5,
                               .value_b = 2,
                               .value_c = 3,
                               .byte_value = 0x80,
                               .wide_value = -2.0}},
         "B2010000 0200 6162 01000000 000000000000F83F 02000000 03000000 80000000"
         " 00000000000000C0"},
        {"two u16", MagicDispelEnchantment{{.value_a = 0x1234, .value_b = 0xABCD}},
         "C3020000 3412 CDAB"},
        {"u16 pairs after a u32 count",
         MagicRemoveEnchantments{{.entries = {{1, 2}, {0xFFFF, 3}}}},
         "C8020000 02000000 0100 0200 FFFF 0300"},
        {"u32 then text", GameErrorWithString{{.value = 7, .text = "e"}},
         "8B020000 07000000 0100 65 00"},
        {"two u32 then text", CharacterConfirmationRequest{{1, 2, "ok?"}},
         "74020000 01000000 02000000 0300 6F6B3F 000000"},
        {"u32 and 4-byte value", UpdateHealth{{.value_a = 5, .value_b = 0.5f}},
         "C0010000 05000000 0000003F"},
        {"two u32 and 8-byte value", RegisterTrade{{1, 2, -2.0}},
         "FD010000 01000000 02000000 00000000000000C0"},
    });
}

// As in the action envelope, a body that is refused must not leave the header words that were
// already written in the buffer.
TEST(GameEvent, RefusedBodyTakesTheHeaderWordsBackOut) {
    PlayerDescriptionEventData refused;
    refused.triple_map[0] = {};  // a key the key mask cannot describe
    // A single existing byte, which must be all that the buffer holds after the throw.
    Bytes out = {0x5A};
    EXPECT_THROW((GameEventMessage{.header_a = 5, .header_b = 7, .event = PlayerDescription{refused}}
                      .pack(out)),
                 PackError);
    EXPECT_EQ(out, Bytes{0x5A});
}

}  // namespace
}  // namespace korvane::protocol
