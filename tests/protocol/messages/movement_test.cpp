/*
 * Checks the bytes that movement records append: position packs, position updates, motion states,
 * movement events and movement actions. Many of these records pad to a four-byte boundary measured
 * on the whole buffer. For that reason packed() prefills a chosen number of bytes standing for
 * what precedes the record, such as a four-byte opcode, and returns only what was appended.
 * Expected bytes are hex strings built from shared pieces for the world position and the four
 * shorts, and expect_cases compares hex listings case by case. The last test checks that a refused
 * header leaves the buffer as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/movement/actions.hpp"
#include "korvane/protocol/messages/movement/motion.hpp"
#include "korvane/protocol/messages/movement/position.hpp"
#include "korvane/protocol/messages/movement/teleport.hpp"
#include "korvane/protocol/messages/movement/types.hpp"
#include "korvane/protocol/messages/movement/vector.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

// The bytes `record` appends to a buffer that already holds `offset` bytes.
template <Packable T>
Bytes packed(const T& record, std::size_t offset) {
    // 0xEE marks the prefix so that zero padding can be told apart from it; only the appended tail
    // is returned.
    Bytes out(offset, 0xEE);
    record.pack(out);
    return Bytes(out.begin() + static_cast<long>(offset), out.end());
}

// actual is packed when the case list is built, before any comparison runs.
struct Case {
    const char* name;
    Bytes actual;
    std::string expected;  // hex
};

void expect_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex_list(c.actual), hex_list(*from_hex(c.expected)));
    }
}

// Cell 0x01020304, origin (1, 2, 3), rotation (0.5, -1, -2, 4).
const common::WorldPosition kPosition{0x01020304, {1.0f, 2.0f, 3.0f}, {0.5f, -1.0f, -2.0f, 4.0f}};
// Cell id in little-endian order, then the origin 1, 2 and 3 as IEEE-754 singles. The rotation
// pieces are kept apart so that cases can leave some out.
const std::string kCellXyz = "04030201" "0000803F" "00000040" "00004040";
const std::string kR0 = "0000003F", kR1 = "000080BF", kR2 = "000000C0", kR3 = "00008040";
const std::string kPositionHex = kCellXyz + kR0 + kR1 + kR2 + kR3;
const std::array<std::uint16_t, 4> kShorts{1, 2, 3, 0xABCD};
// 0xABCD is written low byte first.
const std::string kShortsHex = "0100" "0200" "0300" "CDAB";

PositionPack position_pack(std::uint32_t flags, std::optional<std::array<float, 3>> vector,
                           std::optional<std::uint32_t> value) {
    return PositionPack{flags, kPosition, vector, value, kShorts};
}

// Flags 0x08 and 0x20 each drop one rotation component (r0 and r2), and 0x78 drops all four. With
// 0x03, the three-float vector and a u32 follow the rotation, written as zeros when absent. The
// flags word keeps bits that select nothing, such as 0x80000000.
TEST(PositionPack, FlagsDecideRotationAndOptionalFields) {
    const std::array<float, 3> vector{1.5f, 0.25f, -1.0f};
    expect_cases({
        {"flags 0: every rotation, stored vector and value ignored",
         packed(position_pack(0, vector, 7), 0), "00000000" + kPositionHex + kShortsHex},
        {"0x78 leaves out all rotation", packed(position_pack(0x78, {}, {}), 0),
         "78000000" + kCellXyz + kShortsHex},
        {"0x28 leaves out r0 and r2; unrelated bits written as stored",
         packed(position_pack(0x80000028, {}, {}), 0),
         "28000080" + kCellXyz + kR1 + kR3 + kShortsHex},
        {"0x03 with vector and value", packed(position_pack(0x03, vector, 0xDEADBEEF), 0),
         "03000000" + kPositionHex + "0000C03F" "0000803E" "000080BF" "EFBEADDE" + kShortsHex},
        {"0x03 without them writes zeros", packed(position_pack(0x03, {}, {}), 0),
         "03000000" + kPositionHex + std::string(24, '0') + "00000000" + kShortsHex},
    });
}

// Offsets stand for the bytes before the record. PlayerTeleportData pads its u16 to the next
// multiple of four: 4 + 2 = 6 needs 2, and 5 + 2 = 7 needs 1. ServerAutonomousPositionData is 4 +
// 32 + 8 + 4 = 48 bytes, so at offset 4 it ends at 52 unpadded, and at offset 1 it ends at 49 and
// takes 3.
TEST(PositionRecords, FixedLayouts) {
    expect_cases({
        {"UpdatePositionData",
         packed(UpdatePositionData{{0x50000001}, position_pack(0x78, {}, {})}, 4),
         "01000050" "78000000" + kCellXyz + kShortsHex},
        {"PrivateUpdatePositionData",
         packed(PrivateUpdatePositionData{0x7F, 0x11223344, kPosition}, 4),
         "7F" "44332211" + kPositionHex},
        {"PublicUpdatePositionData",
         packed(PublicUpdatePositionData{0x01, 0x11223344, 0x55667788, kPosition}, 4),
         "01" "44332211" "88776655" + kPositionHex},
        {"VectorUpdateData",
         packed(VectorUpdateData{0xA1B2C3D4, {1, 2, 3, 4, 5, 6}, 0x0102, 0x0304}, 4),
         "D4C3B2A1" "0000803F" "00000040" "00004040" "00008040" "0000A040" "0000C040"
         "0201" "0403"},
        {"PlayerTeleportData after an opcode pads 2", packed(PlayerTeleportData{0x1234}, 4),
         "3412" "0000"},
        {"PlayerTeleportData at offset 5 pads 1", packed(PlayerTeleportData{0x1234}, 5),
         "3412" "00"},
        {"ServerAutonomousPositionData, aligned",
         packed(ServerAutonomousPositionData{0x01, kPosition, kShorts, 0x02}, 4),
         "01000000" + kPositionHex + kShortsHex + "02000000"},
        {"ServerAutonomousPositionData at offset 1 pads 3",
         packed(ServerAutonomousPositionData{0x01, kPosition, kShorts, 0x02}, 1),
         "01000000" + kPositionHex + kShortsHex + "02000000" "000000"},
    });
}

// The header word carries the flags in its low seven bits and the item count above them: two items
// with 0x7F give 0x17F. In gaps only one short and one float are present, so 4 + 2 + 4 = 10 bytes
// after offset 4 end at 14, and two zero bytes pad to 16.
TEST(MotionStates, InterpretedWritesPresentFieldsAndPads) {
    const InterpretedMotionState full{0x7F,
                                      {0x0102, 0x0304, 0x0506, 0x0708},
                                      {1.0f, 2.0f, 3.0f},
                                      {{0x0011, 0x0022, 1.0f}, {0x0033, 0x0044, -1.0f}}};
    const InterpretedMotionState gaps{0x22, {std::nullopt, 0x0304, std::nullopt, std::nullopt},
                                      {std::nullopt, std::nullopt, 2.0f}, {}};
    expect_cases({
        {"empty and aligned", packed(InterpretedMotionState{}, 4), "00000000"},
        {"every field, two items: header (2 << 7) | 0x7F", packed(full, 4),
         "7F010000" "0201" "0403" "0605" "0807" "0000803F" "00000040" "00004040"
         "1100" "2200" "0000803F" "3300" "4400" "000080BF"},
        {"only the present fields, then padding", packed(gaps, 4),
         "22000000" "0403" "00000040" "0000"},
    });
}

// The raw header keeps eleven flag bits and puts the item count above them. 0xFFFFFFFF masks to
// 0x7FF, and two items add 2 << 11 = 0x1000, giving 0x17FF. Every field is a four-byte word, only
// set fields are written, and nothing pads the end even at offset 5.
TEST(MotionStates, RawMasksFlagsAndWritesPresentFieldsUnpadded) {
    RawMotionState all;
    all.flags = 0x7FF;
    all.value_a = 0x0A;
    all.value_b = 0x0B;
    all.value_c = 0x0C;
    all.value_d = 0x0D;
    all.float_a = 1.0f;
    all.value_e = 0x0E;
    all.value_f = 0x0F;
    all.float_b = 2.0f;
    all.value_g = 0x10;
    all.value_h = 0x11;
    all.float_c = 3.0f;
    RawMotionState some;
    some.flags = 0x42;
    some.value_b = 0x0B;
    some.float_b = 2.0f;
    RawMotionState items;
    items.flags = 0xFFFFFFFF;
    items.items = {{0x0011, 0x0022, 1.0f}, {0x0033, 0x0044, -1.0f}};
    expect_cases({
        {"flags 0xFFFFFFFF and two items: header 0x17FF", packed(items, 5),
         "FF170000" "1100" "2200" "0000803F" "3300" "4400" "000080BF"},
        {"all eleven fields in order", packed(all, 5),
         "FF070000" "0A000000" "0B000000" "0C000000" "0D000000" "0000803F" "0E000000" "0F000000"
         "00000040" "10000000" "11000000" "00004040"},
        {"only the present fields", packed(some, 5), "42000000" "0B000000" "00000040"},
    });
}

// kMaxItems is 2^21 - 1, so kMaxItems << 11 is 0xFFFFF800, and with flags 5 the header reads
// 0xFFFFF805. Each item takes 8 bytes.
TEST(MotionStates, RawHoldsUpTo2Pow21Minus1Items) {
    RawMotionState state;
    state.flags = 0x5;
    state.items.resize(RawMotionState::kMaxItems);
    Bytes out;
    state.pack(out);
    EXPECT_EQ(hex_list(ByteView(out).first(4)), "[05, F8, FF, FF]");
    EXPECT_EQ(out.size(), 4 + 8 * RawMotionState::kMaxItems);
}

// Object id 0x50000002, three u16, three u8 and the u16 0x0809, then the chosen body.
MovementEventData movement_event(MovementEventData::Body body) {
    return MovementEventData{{0x50000002}, {1, 2, 3}, 0x05, 0x06, 0x07, 0x0809, std::move(body)};
}

TEST(MovementEventData, HeadThenTheBodyOfItsAlternative) {
    // After a 4-byte opcode the id, three u16 and the u8 end at 15: one byte pads to 16.
    const std::string head = "02000050" "010002000300" "05" "00" "06" "07" "0908";
    const MoveToParameters parameters{0x31, {1, 2, 3, 4, 5, 6}};
    const std::string parameters_hex =
        "31000000" "0000803F" "00000040" "00004040" "00008040" "0000A040" "0000C040";
    // One short makes the state 4 + 2 bytes, padded by two zeros before the u32. The default
    // Interpreted writes only its zero header.
    InterpretedMotionState state;
    state.flags = 0x01;
    state.shorts[0] = 0x1111;
    // At offset 1, the head's id, shorts and first u8 end at 12, which is already aligned, so the
    // zero byte after 05 disappears.
    expect_cases({
        {"interpreted with its u32: state pads to 4 first",
         packed(movement_event(MovementEventData::Interpreted{state, 0xCAFEBABE}), 4),
         head + "01000000" "1111" "0000" "BEBAFECA"},
        {"interpreted without its u32", packed(movement_event(MovementEventData::Interpreted{}), 4),
         head + "00000000"},
        {"move to object",
         packed(movement_event(MoveToObject{{0x50000003}, 0x21, {1, 2, 3}, parameters, -1.0f}), 4),
         head + "03000050" "21000000" "0000803F" "00000040" "00004040" + parameters_hex +
             "000080BF"},
        {"move to position",
         packed(movement_event(MoveToPosition{0x22, {4, 5, 6}, parameters, -2.0f}), 4),
         head + "22000000" "00008040" "0000A040" "0000C040" + parameters_hex + "000000C0"},
        {"turn with object",
         packed(movement_event(MovementEventData::TurnWithObject{0x41, 1.0f, 0x42, 2.0f, 3.0f}), 4),
         head + "41000000" "0000803F" "42000000" "00000040" "00004040"},
        {"turn without object",
         packed(movement_event(MovementEventData::TurnWithoutObject{0x43, 4.0f, 0.5f}), 4),
         head + "43000000" "00008040" "0000003F"},
        {"at offset 1 the head needs no padding",
         packed(movement_event(MovementEventData::TurnWithoutObject{0x43, 4.0f, 0.5f}), 1),
         "02000050" "010002000300" "05" "06" "07" "0908" "43000000" "00008040" "0000003F"},
    });
}

// MoveToState's raw header is flags 1 with one item: 1 | 1 << 11 = 0x801. Its body ends at 12 + 4
// + 4 + 8 + 32 + 8 + 1 = 69, so three zeros pad to 72. AutonomousPosition ends at 12 + 41 = 53 and
// also takes three, while from offset 3 it ends at 44 and takes none.
TEST(MovementActions, Layouts) {
    RawMotionState motion;
    motion.flags = 0x01;
    motion.value_a = 0x0A;
    motion.items = {{0x0011, 0x0022, 1.0f}};
    // Action bodies follow the 12 bytes of message opcode, header word and action opcode.
    expect_cases({
        {"JumpActionData", packed(JumpActionData{{1, 2, 3, 4}, {5, 6, 7, 8}, 9, 10}, 12),
         "0000803F" "00000040" "00004040" "00008040" "0500" "0600" "0700" "0800"
         "09000000" "0A000000"},
        {"MoveToStateActionData pads after its u8",
         packed(MoveToStateActionData{motion, kPosition, kShorts, 0x7E}, 12),
         "01080000" "0A000000" "1100" "2200" "0000803F" + kPositionHex + kShortsHex +
             "7E" "000000"},
        {"AutonomousPositionActionData pads after its u8",
         packed(AutonomousPositionActionData{kPosition, kShorts, 0x7E}, 12),
         kPositionHex + kShortsHex + "7E" "000000"},
        {"AutonomousPositionActionData at offset 3 needs no padding",
         packed(AutonomousPositionActionData{kPosition, kShorts, 0x7E}, 3),
         kPositionHex + kShortsHex + "7E"},
    });
}

// 0x80 needs an eighth flag bit in the interpreted header, and kMaxItems + 1 items overflow the
// raw count. In the event, the id and head precede the state on the wire, yet the buffer must come
// back exactly as before.
TEST(MovementRefusals, HeaderOverflowsLeaveTheBufferUntouched) {
    InterpretedMotionState wide_flags;
    wide_flags.flags = 0x80;
    MoveToStateActionData too_many;
    too_many.motion.items.resize(RawMotionState::kMaxItems + 1);
    const Bytes before = {0xB1, 0xF7, 0x00};

    Bytes out = before;
    EXPECT_THROW(movement_event(MovementEventData::Interpreted{wide_flags, 1}).pack(out),
                 PackError);
    EXPECT_EQ(out, before);
    out = before;
    EXPECT_THROW(too_many.pack(out), PackError);
    EXPECT_EQ(out, before);
}

}  // namespace
}  // namespace korvane::protocol
