/*
 * Checks that PlayerDescriptionEventData, Enchantment, the multiple-enchantments event and
 * CreatureSkill pack into the expected little-endian bytes, comparing hex renderings of the
 * appended output with hex strings. `packed` appends a record after a run of filler bytes, so
 * padding worked out against the whole buffer comes out as it would in a real message.
 * `description` fills a fresh description through a callback and packs it at offset 16. The
 * description is checked section by section: flagged property tables, then a second section
 * (triple map, skills, word table, enchantments), then a third section of lists and a raw block.
 * Last come refusals, which must throw and leave the buffer as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/magic/events.hpp"
#include "korvane/protocol/messages/magic/types.hpp"
#include "korvane/protocol/messages/player/events.hpp"
#include "korvane/protocol/messages/player/skills.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

using Description = PlayerDescriptionEventData;
using Fill = void (*)(Description&);

// The bytes `record` appends to a buffer that already holds `offset` bytes.
template <Packable T>
Bytes packed(const T& record, std::size_t offset) {
    // The 0xEE filler stands for the earlier message bytes; any padding the record computes
    // against the total buffer length then depends on `offset`.
    Bytes out(offset, 0xEE);
    record.pack(out);
    // Only the appended tail is returned, so expected hex never includes the filler; the cast
    // gives the signed offset that iterator arithmetic needs.
    return Bytes(out.begin() + static_cast<long>(offset), out.end());
}

// One named comparison; `expected` stays text and is parsed only when the case is checked.
struct Case {
    const char* name;
    Bytes actual;
    std::string expected;  // hex
};

void expect_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through hex_list so a mismatch prints as readable byte lists; every
        // expected string must be valid hex, since the parse result is dereferenced without a
        // check.
        EXPECT_EQ(hex_list(c.actual), hex_list(*from_hex(c.expected)));
    }
}

// A description filled by `fill`, packed as an event body: after the message opcode, the two
// event header words and the event opcode (16 bytes).
template <class Filler>
Bytes description(Filler&& fill) {
    // A default description, so only what `fill` sets differs from the 44-byte body of the empty
    // test.
    Description d;
    fill(d);
    return packed(d, 16);
}

// Written as a cell word, three floats, then four floats in the order given; these 32 bytes
// reappear after key 8 in the positions table case.
const common::WorldPosition kPosition{0x01020304, {1.0f, 2.0f, 3.0f}, {0.5f, -1.0f, -2.0f, 4.0f}};

// Wire order: u32 key, u16 0x0005, a u16 one that no field supplies, four u32 values, then the
// double. kSkill2 uses other numbers, so the constant one cannot be taken for its third field. Key
// 33 sorts before key 2 in a 32-bucket table because 33 % 32 = 1.
const CreatureSkill kSkill33{33, 0x0005, 1, 2, 3, 4, 1.0};
const std::string kSkill33Hex =
    "21000000" "0500" "0100" "01000000" "02000000" "03000000" "04000000" "000000000000F03F";
const CreatureSkill kSkill2{2, 0x0006, 5, 6, 7, 8, 2.0};
const std::string kSkill2Hex =
    "02000000" "0600" "0100" "05000000" "06000000" "07000000" "08000000" "0000000000000040";

// Every field is fixed except the trailing optional u32, which picks between the 60-byte and
// 64-byte forms.
Enchantment enchantment(std::optional<std::uint32_t> last) {
    return Enchantment{{0x0102, 0x0304, 0x0506, 0x0708}, 0x11, 1.0, 2.0, 0x12, 0x13, 0x14, -1.0,
                       0x15, 0x16, 0x17, last};
}
// The 60-byte form: four u16, a u32, two doubles, three u32, the double -1.0, three u32.
const std::string kEnchantmentHex = "0201" "0403" "0605" "0807" "11000000" "000000000000F03F"
                                    "0000000000000040" "12000000" "13000000" "14000000"
                                    "000000000000F0BF" "15000000" "16000000" "17000000";

// Property flags and the u32 value, both 0; second flags and the one-byte value, both 0; the
// third section with nothing in it: flags 0x40, first further value, one empty nested list,
// the other two further values, no pairs, no triples.
const std::string kNoProperties = "00000000" "00000000";
// The second word of the second section is byte_a widened to a u32, so it is zero only while
// byte_a is.
const std::string kNoSecond = "00000000" "00000000";
const std::string kNoThird =
    "40000000" "00000000" "00000000" "00000000" "00000000" "00000000" "00000000";

// With every collection empty the body is eleven words: flags 0 and value_a, flags 0 and widened
// byte_a, then the third section with the further values at fixed places.
TEST(PlayerDescription, EmptyCollectionsWriteOnlyTheFixedWords) {
    expect_cases({{"44 bytes", description([](Description& d) {
                       d.value_a = 0xAABBCCDD;
                       d.byte_a = 0x07;
                       d.further_a = 0xF1;
                       d.further_b = 0xF2;
                       d.further_c = 0xF3;
                   }),
                   "00000000" "DDCCBBAA" "00000000" "07000000" "40000000" "F1000000" "00000000"
                   "F2000000" "F3000000" "00000000" "00000000"}});
}

TEST(PlayerDescription, PropertyTablesFollowTheirFlagInFixedOrder) {
    // Each table opens with a u16 entry count and a u16 bucket count, then a key and a value per
    // entry; ints and int64s use 64 buckets, positions 16, the rest 32.
    const std::string ints = "0100" "4000" "01000000" "FEFFFFFF";
    const std::string int64s = "0100" "4000" "02000000" "0807060504030201";
    const std::string bools = "0100" "2000" "03000000" "01000000";
    const std::string floats = "0100" "2000" "04000000" "000000000000F03F";
    // At offset 16 the string length begins at byte 32 (16 + two section words + the count and
    // bucket words + the key); length and "abc" end at 37, so three zeros pad to 40.
    const std::string strings = "0100" "2000" "05000000" "0300" "616263" "000000";  // pads to 4
    const std::string data_ids = "0100" "2000" "06000000" "01000006";
    const std::string instance_ids = "0100" "2000" "07000000" "01000050";
    const std::string positions = "0100" "1000" "08000000"
                                  "04030201" "0000803F" "00000040" "00004040"
                                  "0000003F" "000080BF" "000000C0" "00008040";
    // Capture-free lambdas stored as plain function pointers, so the all-eight case can list them
    // together.
    const Fill fill_ints = [](Description& d) { d.properties.ints = {{1, -2}}; };
    const Fill fill_int64s = [](Description& d) {
        d.properties.int64s = {{2, 0x0102030405060708}};
    };
    const Fill fill_bools = [](Description& d) { d.properties.bools = {{3, true}}; };
    const Fill fill_floats = [](Description& d) { d.properties.floats = {{4, 1.0}}; };
    const Fill fill_strings = [](Description& d) { d.properties.strings = {{5, "abc"}}; };
    const Fill fill_data_ids = [](Description& d) { d.properties.data_ids = {{6, 0x06000001}}; };
    const Fill fill_instance_ids = [](Description& d) {
        d.properties.instance_ids = {{7, 0x50000001}};
    };
    const Fill fill_positions = [](Description& d) { d.positions = {{8, kPosition}}; };
    const std::string tail = kNoSecond + kNoThird;
    // Flag bits do not follow write order: int64s are bit 0x80 yet are written second, and
    // positions, bit 0x20, are written last; the all-eight case pins that order.
    expect_cases({
        {"ints: 0x01, 64 buckets", description(fill_ints),
         "01000000" "00000000" + ints + tail},
        {"int64s: 0x80, 64 buckets", description(fill_int64s),
         "80000000" "00000000" + int64s + tail},
        {"bools: 0x02, 32 buckets", description(fill_bools),
         "02000000" "00000000" + bools + tail},
        {"floats: 0x04, 32 buckets", description(fill_floats),
         "04000000" "00000000" + floats + tail},
        {"strings: 0x10, 32 buckets", description(fill_strings),
         "10000000" "00000000" + strings + tail},
        {"data ids: 0x08, 32 buckets", description(fill_data_ids),
         "08000000" "00000000" + data_ids + tail},
        {"instance ids: 0x40, 32 buckets", description(fill_instance_ids),
         "40000000" "00000000" + instance_ids + tail},
        {"positions: 0x20, 16 buckets", description(fill_positions),
         "20000000" "00000000" + positions + tail},
        {"all eight in order", description([=](Description& d) {
             // Running every filler on one description sets all eight tables, hence the mask 0xFF.
             for (const Fill fill : {fill_ints, fill_int64s, fill_bools, fill_floats, fill_strings,
                                     fill_data_ids, fill_instance_ids, fill_positions}) {
                 fill(d);
             }
         }),
         "FF000000" "00000000" + ints + int64s + bools + floats + strings + data_ids +
             instance_ids + positions + tail},
    });
}

TEST(PlayerDescription, SecondSectionTripleMapSkillsWordsEnchantments) {
    const Fill fill_triples = [](Description& d) { d.triple_map = {{1, {1, 2, 3, {}}}}; };
    const Fill fill_skills = [](Description& d) { d.skills = {{2, kSkill2}}; };
    const Fill fill_words = [](Description& d) { d.word_map = {{2, 2.0f}}; };
    const Fill fill_enchantments = [](Description& d) { d.enchantments = {enchantment({})}; };
    expect_cases({
        {"triple map: mask, then values by key; the fourth only from key 7",
         description([](Description& d) {
             // Keys map to mask bits key − 1, so 1, 2, 7 and 9 give 0x143. Values come out in
             // ascending key order whatever the listing order. A fourth value is written only for
             // keys 7 and 9 (zero when empty, as for key 7), so key 1's 0x99 is dropped.
             d.triple_map = {{9, {0x91, 0x92, 0x93, 0x94}},
                             {7, {0x71, 0x72, 0x73, {}}},
                             {2, {0x21, 0x22, 0x23, {}}},
                             {1, {0x11, 0x12, 0x13, 0x99}}};
         }),
         kNoProperties + "01000000" "00000000" "43010000"
                         "11000000" "12000000" "13000000"
                         "21000000" "22000000" "23000000"
                         "71000000" "72000000" "73000000" "00000000"
                         "91000000" "92000000" "93000000" "94000000" + kNoThird},
        {"skills by (key % 32, key); the one-byte value widened", description([](Description& d) {
             // 0xFE reaches the wire as FE000000 in the second section's fixed word.
             d.byte_a = 0xFE;
             // Keys 2 and 33 land in buckets 2 and 1, so key 33's skill comes first; the table is
             // flagged 0x02, with count 2 and 32 buckets.
             d.skills = {{2, kSkill2}, {33, kSkill33}};
         }),
         kNoProperties + "02000000" "FE000000" "0200" "2000" + kSkill33Hex + kSkill2Hex + kNoThird},
        {"word table by (key % 64, key)", description([](Description& d) {
             // With 64 buckets 33 stays in bucket 33, so key 2 goes first; the table's flag is
             // 0x100.
             d.word_map = {{33, 1.0f}, {2, 2.0f}};
         }),
         kNoProperties + "00010000" "00000000"
                         "0200" "4000" "02000000" "00000040" "21000000" "0000803F" + kNoThird},
        {"enchantments add one zero u32", description([](Description& d) {
             // Flag 0x200; the expected bytes carry no enchantment content, only one zero word,
             // whatever the list holds.
             d.enchantments = {enchantment({}), enchantment(5)};
         }),
         kNoProperties + "00020000" "00000000" "00000000" + kNoThird},
        {"all four in order", description([=](Description& d) {
             // Flags 0x01, 0x02, 0x100 and 0x200 combine to 0x303, and the parts follow in that
             // bit order.
             for (const Fill fill : {fill_triples, fill_skills, fill_words, fill_enchantments}) {
                 fill(d);
             }
         }),
         kNoProperties + "03030000" "00000000"
                         "01000000" "01000000" "02000000" "03000000"
                         "0100" "2000" + kSkill2Hex +
                         "0100" "4000" "02000000" "00000040"
                         "00000000" + kNoThird},
    });
}

TEST(PlayerDescription, ThirdSectionListsAndBlock) {
    // The further values sit at fixed places in the third section, so setting them shows where
    // each list falls between them.
    const auto further = [](Description& d) {
        d.further_a = 0xF1;
        d.further_b = 0xF2;
        d.further_c = 0xF3;
    };
    const std::string head = kNoProperties + kNoSecond;
    expect_cases({
        {"quads", description([=](Description& d) {
             further(d);
             // Flag 0x01 and a u32 count; each quad is two u32 values then two u16 values.
             d.quads = {{1, 2, 3, 4}, {5, 6, 7, 8}};
         }),
         head + "41000000" "F1000000"
                "02000000" "01000000" "02000000" "0300" "0400" "05000000" "06000000" "0700" "0800"
                "00000000" "F2000000" "F3000000" "00000000" "00000000"},
        {"nine nested lists: flag 0x04 and only the first", description([=](Description& d) {
             further(d);
             // Nine lists set flag 0x04, and only the first list (count 2, then 5 and 6) appears;
             // the other eight are not written.
             d.nested_lists = {{5, 6}, {7}, {8}, {}, {}, {}, {}, {}, {9}};
         }),
         head + "44000000" "F1000000" "02000000" "05000000" "06000000"
                "F2000000" "F3000000" "00000000" "00000000"},
        {"bucketed pairs stay in stored order", description([=](Description& d) {
             further(d);
             // Flag 0x08, count 2 and 32 buckets; key 33 would sort first by bucket, yet the pairs
             // keep their stored order.
             d.bucketed_pairs = {{2, 0x0A}, {33, 0x0B}};
         }),
         head + "48000000" "F1000000" "00000000"
                "0200" "2000" "02000000" "0A000000" "21000000" "0B000000"
                "F2000000" "F3000000" "00000000" "00000000"},
        {"raw block verbatim, unpadded", description([=](Description& d) {
             further(d);
             // Flag 0x200; the three bytes sit between further_c and the pair and triple counts,
             // with no length and no padding.
             d.raw_block = {0xAA, 0xBB, 0xCC};
         }),
         head + "40020000" "F1000000" "00000000" "F2000000" "F3000000" "AABBCC"
                "00000000" "00000000"},
        {"everything, eight nested lists all written", description([=](Description& d) {
             // Flags 0x0649: 0x01 quads, 0x08 bucketed pairs, 0x40 (set in every case here), 0x200
             // raw block and 0x400 with the pairs and triples. Eight nested lists need no flag and
             // are each written as a count, then their items.
             further(d);
             d.quads = {{1, 2, 3, 4}};
             d.nested_lists = {{1}, {}, {2, 3}, {}, {}, {}, {}, {4}};
             d.bucketed_pairs = {{2, 0x0A}};
             d.raw_block = {0xAA};
             d.pairs = {{1, 2}};
             d.triples = {{3, 4, 5}};
         }),
         head + "49060000" "F1000000" "01000000" "01000000" "02000000" "0300" "0400"
                "01000000" "01000000" "00000000" "02000000" "02000000" "03000000"
                "00000000" "00000000" "00000000" "00000000" "01000000" "04000000"
                "0100" "2000" "02000000" "0A000000" "F2000000" "F3000000" "AA"
                "01000000" "01000000" "02000000" "01000000" "03000000" "04000000" "05000000"},
    });
}

TEST(PlayerDescription, RefusesWhatItsMaskOrCountsCannotHold) {
    // Each has bytes before the refused part, which must not stay behind.
    Description key_zero, key_ten, too_many_pairs;
    // An ints entry makes each refusal come after some bytes were written, so the check proves
    // those bytes are removed.
    for (auto* d : {&key_zero, &key_ten, &too_many_pairs}) d->properties.ints = {{1, 1}};
    // Key 0 has no mask bit, since bits are key − 1.
    key_zero.triple_map = {{0, {}}};
    // Key 10 is refused even though key 1 before it is valid.
    key_ten.triple_map = {{1, {}}, {10, {}}};
    // 65536 pairs is one more than a u16 count holds.
    too_many_pairs.bucketed_pairs.resize(65536);
    for (const auto* d : {&key_zero, &key_ten, &too_many_pairs}) {
        // Two marker bytes stand for earlier message content that must survive the throw.
        Bytes out = {0xB0, 0xF7};
        EXPECT_THROW(d->pack(out), PackError);
        EXPECT_EQ(out, (Bytes{0xB0, 0xF7}));
    }
}

// The list is a u32 count followed by each enchantment in its own form, so the optional word
// appears only after the second.
TEST(Magic, EnchantmentsAndTheirList) {
    expect_cases({
        {"without its optional u32: 60 bytes", packed(enchantment({}), 16), kEnchantmentHex},
        {"with it: 64 bytes", packed(enchantment(0x18), 16), kEnchantmentHex + "18000000"},
        {"list of two",
         packed(MagicUpdateMultipleEnchantmentsEventData{{enchantment({}), enchantment(0x18)}}, 16),
         "02000000" + kEnchantmentHex + kEnchantmentHex + "18000000"},
        {"empty list", packed(MagicUpdateMultipleEnchantmentsEventData{}, 16), "00000000"},
    });
}

TEST(CreatureSkill, WritesTheConstantOneAfterItsValue) {
    // Packed at offset 3, the bytes still equal kSkill33Hex, so the skill's layout has no padding
    // tied to buffer position.
    expect_cases({{"skill", packed(kSkill33, 3), kSkill33Hex}});
}

}  // namespace
}  // namespace korvane::protocol
