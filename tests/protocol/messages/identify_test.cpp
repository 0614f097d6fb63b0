/*
 * Checks, byte for byte, what IdentifyObjectResponseEventData and CreatureProfile append when
 * packed. Each record is packed into an empty buffer, and its hex listing is compared with a
 * hand-written expectation, so a failure shows the first differing byte. The response cases share
 * kHead and differ from the flags word on. Flag bits choose which property tables are written,
 * while the optional parts appear whenever they hold a value. A table too large for its count
 * field makes pack throw PackError and append nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/object/events.hpp"
#include "korvane/protocol/messages/object/types.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

// Hex digit pairs; spaces only group the fields for the reader.
Bytes hex(std::string_view text) {
    // Spaces are dropped before decoding; value() expects every literal here to be well-formed hex
    // once they are gone.
    std::string digits;
    for (const char c : text) {
        if (c != ' ') digits.push_back(c);
    }
    return from_hex(digits).value();
}

template <Packable Record>
Bytes packed(const Record& record) {
    // Starting from an empty buffer, the result holds only the record's own bytes.
    Bytes out;
    record.pack(out);
    return out;
}

// A response for object 0x50000001 with the one-byte value 7.
IdentifyObjectResponseEventData response(std::uint32_t flags) {
    IdentifyObjectResponseEventData r;
    r.object_id = {0x50000001};
    r.flags = flags;
    r.byte_value = 7;
    return r;
}
// 0x50000001 in little-endian order.
constexpr std::string_view kHead = "01000050";  // the object id; the flags word follows

TEST(IdentifyObjectResponseEventData, FlagsDecideTablesAndListPresenceDecidesTheRest) {
    const auto unflagged = [] {
        auto r = response(0);
        r.properties.ints = {{1, 5}};
        r.properties.instance_ids = {{7, 9}};
        r.values = {1};
        return r;
    }();
    // Keys 17, 1 and 16 leave remainders 1, 1 and 0 modulo 16, so the expected order is 16, then
    // 1, then 17.
    const auto ordered_ints = [] {
        auto r = response(0x0001);
        r.properties.ints = {{17, -1}, {1, 2}, {16, 3}};
        return r;
    }();
    // 0x301F sets seven bits. The expected bytes hold six tables and the value list but no
    // instance ids, and the string "abc" appears as a u16 length, its three bytes and three zero
    // bytes.
    const auto every_table = [] {
        auto r = response(0x301F);
        r.properties.ints = {{1, 5}};
        r.properties.int64s = {{2, 0x0102030405060708}};
        r.properties.bools = {{3, true}};
        r.properties.floats = {{4, 1.0}};
        r.properties.strings = {{5, "abc"}};
        r.properties.data_ids = {{6, 0x06000001}};
        r.properties.instance_ids = {{7, 9}};
        r.values = {0xAA, 0xBB};
        return r;
    }();
    const auto every_part = [] {
        auto r = response(0);
        r.armor_profile = ArmorProfile{{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}};
        r.creature_profile = CreatureProfile{
            {1, 2, 3}, {{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}, {{0x0102, 0x0304}}};
        r.weapon_profile = WeaponProfile{{1, 2, 3, 4}, {1.0, 2.0, 0.5, -1.0, 0.0}, 5};
        r.hook_profile = HookProfile{{7, 8, 9}};
        using Pair = IdentifyObjectResponseEventData::ValuePair;
        r.pairs = {Pair{0x0A, 0x0B}, std::nullopt, Pair{0x0C, std::nullopt}};
        r.armor_levels = ArmorLevels{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
        return r;
    }();
    // Each ints table starts with a u16 count and the u16 16, and every other table starts with
    // its count and 8. The byte value takes a four-byte word. 0xFFFFCFE0 sets every bit except the
    // low five, 0x1000 and 0x2000, and adds nothing.
    const struct {
        const char* name;
        IdentifyObjectResponseEventData record;
        const char* rest;  // from the flags word on
    } cases[] = {
        {"stored tables, list and instance ids without bits: 12 bytes", unflagged,
         "00000000 07000000"},
        {"bits without tables or parts write nothing more", response(0xFFFFCFE0),
         "E0CFFFFF 07000000"},
        {"an empty table under its bit", response(0x0001), "01000000 07000000 0000 1000"},
        {"integers ordered by key modulo 16, then key", ordered_ints,
         "01000000 07000000 0300 1000 10000000 03000000 01000000 02000000 11000000 FFFFFFFF"},
        {"every table, then the value list; instance ids never", every_table,
         "1F300000 07000000"
         " 0100 1000 01000000 05000000"
         " 0100 0800 02000000 0807060504030201"
         " 0100 0800 03000000 01000000"
         " 0100 0800 04000000 000000000000F03F"
         " 0100 0800 05000000 0300616263 000000"
         " 0100 0800 06000000 01000006"
         " 02000000 AA000000 BB000000"},
        {"present profiles, pairs and levels without any bit", every_part,
         "00000000 07000000"
         " 0000803F 00000040 00004040 00008040 0000A040 0000C040 0000E040 00000041"
         " 01000000 02000000 03000000 0A000000 0B000000 0C000000 0D000000 0E000000"
         " 0F000000 10000000 11000000 12000000 13000000 0201 0403"
         " 01000000 02000000 03000000 04000000 000000000000F03F 0000000000000040"
         " 000000000000E03F 000000000000F0BF 0000000000000000 05000000"
         " 07000000 08000000 09000000"
         " 0A00 0B00 0C00 0000"
         " 01000000 02000000 03000000 04000000 05000000 06000000 07000000 08000000 09000000"},
    };
    // SCOPED_TRACE tags any failure with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex_list(packed(c.record)), hex_list(hex(std::string(kHead) + c.rest)));
    }
}

// The three leading u32 are always written. The ten-value block and the u16 pair follow only when
// set, the pair as two little-endian u16.
TEST(CreatureProfile, BlockAndPairEachOnlyWhenPresent) {
    EXPECT_EQ(hex_list(packed(CreatureProfile{{1, 2, 3}, std::nullopt, std::nullopt})),
              hex_list(hex("01000000 02000000 03000000")));
    EXPECT_EQ(hex_list(packed(CreatureProfile{{1, 2, 3}, std::nullopt, {{0x0102, 0x0304}}})),
              hex_list(hex("01000000 02000000 03000000 0201 0403")));
}

TEST(IdentifyObjectResponseEventData, OversizedTableIsRefusedAndLeavesTheBuffer) {
    auto r = response(0x0001);
    // Ascending keys with a hint at end keep each insertion cheap. 65536 entries is one more than
    // a u16 count, like the one leading each table, can hold.
    for (std::uint32_t key = 0; key < 65536; ++key) {
        r.properties.ints.emplace_hint(r.properties.ints.end(), key, 0);
    }
    Bytes out = {0xEE};
    EXPECT_THROW(r.pack(out), PackError);
    // The refusal keeps the earlier 0xEE byte and appends nothing after it.
    EXPECT_EQ(out, Bytes{0xEE});

    r.flags = 0;  // the same map without its bit is not written
    // 12 bytes: object id, flags word and byte value.
    EXPECT_EQ(packed(r).size(), 12u);
}

}  // namespace
}  // namespace korvane::protocol
