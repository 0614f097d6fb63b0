// Wire forms of the game action envelope: every alternative's opcode, and the body of each
// distinct body layout.
#include "korvane/protocol/messages/game_action.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

namespace ga = game_action;

// One row of the table below: the opcode word an alternative writes after the header, and how many
// body bytes follow when its fields keep their default values.
struct Expected {
    std::uint32_t opcode;
    std::size_t body_size;  // of a default-valued body written after the header and the opcode
};

// Opcode and default body size of every alternative, in alternative order. Default bodies: an
// empty text is its 2-byte length padded to offset 12 (4 bytes); a count is 4 bytes; the
// movement bodies pad their last byte to the whole buffer.
constexpr std::array<Expected, 65> kExpected{{
    {0xF61B, 32}, {0xF753, 44}, {0xF752, 4},  {0xF61C, 48}, {0x0008, 12},  // 0-4
    {0x000A, 12}, {0x001A, 8},  {0x0054, 12}, {0x0055, 16}, {0x0056, 8},   // 5-9
    {0x019B, 12}, {0x0015, 4},  {0x005D, 8},  {0x001D, 4},  {0x001E, 4},   // 10-14
    {0x0219, 4},  {0x021A, 4},  {0x01DF, 4},  {0x01E1, 4},  {0x0147, 8},   // 15-19
    {0x00A2, 8},  {0x00A3, 4},  {0x00A4, 4},  {0x00A5, 4},  {0x0290, 4},   // 20-24
    {0x00A6, 4},  {0x01E9, 0},  {0x001B, 4},  {0x0019, 12}, {0x027D, 8},   // 25-29
    {0x0036, 4},  {0x0195, 4},  {0x0035, 8},  {0x00C8, 4},  {0x01BF, 4},   // 30-34
    {0x0263, 4},  {0x00A1, 0},  {0x0063, 0},  {0x0026, 0},  {0x028D, 0},   // 35-39
    {0x0278, 0},  {0x0279, 0},  {0x028F, 0},  {0x0045, 8},  {0x0044, 8},   // 40-44
    {0x0046, 8},  {0x0047, 8},  {0x0005, 8},  {0x00CD, 12}, {0x004A, 8},   // 45-49
    {0x0048, 4},  {0x01A8, 4},  {0x0053, 4},  {0x01B7, 0},  {0x005F, 8},   // 50-54
    {0x0060, 8},  {0x00AE, 8},  {0x0275, 12}, {0x01F6, 4},  {0x01F7, 0},   // 55-59
    {0x01F8, 8},  {0x01FA, 28}, {0x01FB, 0},  {0x0204, 0},  {0xC0DE, 0},   // 60-64 (raw)
}};
// Ties the table to the variant, so adding or removing an alternative stops compilation until the
// table changes too; row i therefore always describes alternative i.
static_assert(kExpected.size() == std::variant_size_v<ga::Action>);

// Alternative `I` with default-valued fields; the raw form gets the stored opcode 0xC0DE.
template <std::size_t I>
ga::Action default_alternative() {
    // Value-initialised, so numbers are zero and texts and lists are empty, which is what the body
    // sizes in the table assume.
    std::variant_alternative_t<I, ga::Action> held{};
    // Only the raw form takes its opcode from a field rather than from its type, so it needs the
    // 0xC0DE that its table row expects; its empty byte list gives that row's body size of 0.
    if constexpr (std::is_same_v<decltype(held), RawAlternative>) held.opcode = 0xC0DE;
    // Constructed by position, so the vector built below lists alternatives in the same order as
    // kExpected.
    return ga::Action{std::in_place_index<I>, std::move(held)};
}

// Expands to one default_alternative call per index, so element i of the result is alternative i
// and lines up with kExpected[i].
template <std::size_t... I>
std::vector<ga::Action> every_alternative(std::index_sequence<I...>) {
    return {default_alternative<I>()...};
}

// Checks only the header, the opcode and the total size; the exact body bytes of each layout are
// checked in BodiesOfEachLayout.
TEST(GameActionMessage, EveryAlternativeWritesHeaderItsOpcodeAndItsBody) {
    const auto actions =
        every_alternative(std::make_index_sequence<std::variant_size_v<ga::Action>>{});
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Adds the alternative index to any failure reported in this pass of the loop.
        SCOPED_TRACE(i);
        Bytes out;
        // The header has four distinct bytes, so a swapped or shifted byte would fail the
        // comparison at offset 0 instead of passing unnoticed.
        GameActionMessage{.header = 0x0A0B0C0D, .action = actions[i]}.pack(out);
        // 8 is the 4-byte header plus the 4-byte opcode; e.g. alternative 0 must give 8 + 32 = 40
        // bytes. ASSERT ends the test here, before the loads below could read past a buffer that
        // is too short.
        ASSERT_EQ(out.size(), 8 + kExpected[i].body_size);
        EXPECT_EQ(load_u32(out.data()), 0x0A0B0C0Du);
        // The opcode word sits at offset 4, directly after the header.
        EXPECT_EQ(load_u32(out.data() + 4), kExpected[i].opcode);
    }
}

// Hex digit pairs; spaces only group the fields for the reader.
Bytes hex(std::string_view text) {
    // Spaces are dropped first, because from_hex is given only the digit pairs.
    std::string digits;
    for (const char c : text) {
        if (c != ' ') digits.push_back(c);
    }
    // A malformed expected string is a mistake in the test itself, so the result is unwrapped
    // directly with value().
    return from_hex(digits).value();
}

// The prefix exists because text padding is measured from the start of the whole buffer, not from
// the start of the message, so the same record can pad differently depending on what comes before
// it.
struct Case {
    const char* name;
    GameActionMessage message;
    // Written as hex, and may be empty.
    const char* prefix;    // what the buffer holds before the message
    const char* expected;  // the whole buffer afterwards
};

TEST(GameActionMessage, BodiesOfEachLayout) {
    // Padding traced for two cases. Talk with a 4-byte prefix: 4 + header 4 + opcode 4 = 12,
    // length word to 14, "abc" to 17, pad to 20 is three zero bytes. Text0219 with a 2-byte
    // prefix: 2 + 4 + 4 = 10, length to 12, "abc" to 15, so it pads only one byte.
    const std::vector<Case> cases = {
        {"no body, after the outer opcode",
         {3, ga::Bodiless01E9{}},
         "B1F70000",
         "B1F70000 03000000 E9010000"},
        {"one u32",
         {9, ga::AutonomyLevel{{.value = 0x11223344}}},
         "",
         "09000000 52F70000 44332211"},
        {"two u32",
         {9, ga::RaiseAttribute{{.value_a = 0x10, .value_b = 0x2000}}},
         "",
         "09000000 45000000 10000000 00200000"},
        {"three u32",
         {9, ga::TargetedMeleeAttack{{.value_a = 1, .value_b = 2, .value_c = 3}}},
         "",
         "09000000 08000000 01000000 02000000 03000000"},
        {"four u32",
         {9,
          ga::StackableSplitToContainer{{.value_a = 1, .value_b = 2, .value_c = 3, .value_d = 4}}},
         "",
         "09000000 55000000 01000000 02000000 03000000 04000000"},
        {"text padded on the whole buffer, after the outer opcode",
         {3, ga::Talk{{.text = "abc"}}},
         "B1F70000",
         "B1F70000 03000000 15000000 0300 616263 000000"},
        {"one-text record two bytes further on pads one byte",
         {9, ga::Text0219{{.text = "abc"}}},
         "EEEE",
         "EEEE 09000000 19020000 0300 616263 00"},
        {"two texts, the second already aligned",
         {9, ga::Tell{{.text_a = "abc", .text_b = "de"}}},
         "",
         "09000000 5D000000 0300 616263 000000 0200 6465"},
        {"object id",
         {9, ga::SwearAllegiance{{.object_id = {0x50000001}}}},
         "",
         "09000000 1D000000 01000050"},
        {"u32 then text",
         {9, ga::ChatChannel{{.value = 7, .text = "hey"}}},
         "",
         "09000000 47010000 07000000 0300 686579 000000"},
        {"text then a byte widened",
         {9, ga::FellowshipCreate{{.text = "ab", .byte_value = 0xFF}}},
         "",
         "09000000 A2000000 0200 6162 FF000000"},
        {"a byte widened without sign",
         {9, ga::FellowshipQuit{{.byte_value = 0x80}}},
         "",
         "09000000 A3000000 80000000"},
        {"u32 then a byte widened",
         {9, ga::SetSingleCharacterOption{{.value = 10, .byte_value = 1}}},
         "",
         "09000000 05000000 0A000000 01000000"},
        {"two u32 then a byte widened",
         {9, ga::ConfirmationResponse{{.value_a = 5, .value_b = 0x0600, .byte_value = 1}}},
         "",
         "09000000 75020000 05000000 00060000 01000000"},
        {"u32, 8-byte value, four u32",
         {9, ga::AcceptTrade{{1, 0x0102030405060708, 2, 3, 4, 5}}},
         "",
         "09000000 FA010000 01000000 0807060504030201 02000000 03000000 04000000 05000000"},
        {"no items to salvage",
         {9, ga::SalvageItemsWith{{.value = 0x42}}},
         "",
         "09000000 7D020000 42000000 00000000"},
        {"items to salvage in stored order",
         {9, ga::SalvageItemsWith{{0x42, {6, 5}}}},
         "",
         "09000000 7D020000 42000000 02000000 06000000 05000000"},
        {"two entries bought in stored order",
         {9, ga::Buy{{0x31, {{1, 2}, {3, 4}}}}},
         "",
         "09000000 5F000000 31000000 02000000 01000000 02000000 03000000 04000000"},
        {"raw: stored opcode and bytes, unpadded",
         {9, RawAlternative{0xABCD, {0x01, 0x02, 0x03}}},
         "",
         "09000000 CDAB0000 010203"},
    };
    // pack appends to the buffer, so each case starts from a buffer already holding its prefix
    // bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out = hex(c.prefix);
        c.message.pack(out);
        // Both sides are compared in their hex_list form, so a mismatch is printed as readable
        // hex.
        EXPECT_EQ(hex_list(out), hex_list(hex(c.expected)));
    }
}

// A body that cannot be packed must not leave a partly written header and opcode in the buffer.
TEST(GameActionMessage, RefusedBodyLeavesTheBufferAsOnEntry) {
    MoveToStateActionData move;
    // One item more than kMaxItems allows, which makes packing the movement body throw PackError.
    move.motion.items.resize(RawMotionState::kMaxItems + 1);
    // The buffer is not empty, so the check below confirms both that the existing byte is kept and
    // that nothing written before the refusal remains after it.
    Bytes out = {0x5A};
    EXPECT_THROW((GameActionMessage{.header = 1, .action = ga::MoveToState{move}}.pack(out)),
                 PackError);
    EXPECT_EQ(out, Bytes{0x5A});
}

}  // namespace
}  // namespace korvane::protocol
