/*
 * Tests the low-level writers that message packing builds on: strings with a 16-bit length that
 * pad the whole buffer to four bytes, UTF-16 strings with a one- or two-byte unit count, data ids
 * packed relative to a base, bucketed property tables, and the Guid and WorldPosition layouts.
 * Each writer appends to a Bytes buffer. A case it cannot encode throws PackError and leaves the
 * buffer unchanged.
 */
#include "korvane/protocol/messages/utils.hpp"

#include <gtest/gtest.h>

#include <map>

#include "korvane/common/guid.hpp"
#include "korvane/common/hex.hpp"
#include "korvane/common/position.hpp"
#include "korvane/protocol/messages/chat/service.hpp"

namespace korvane::protocol {
namespace {

Bytes hex(const char* text) { return *from_hex(text); }

TEST(String16, LengthBytesAndPaddingToTheWholeBuffer) {
    // The length is a u16 count of encoded bytes, then the bytes, then zeros until the buffer,
    // prefix included, is a multiple of 4: "abc" at 4 ends at 9 and gets three zeros. Characters
    // with a one-byte form use it, the euro sign taking 0x80. Others, invalid UTF-8 and U+0080
    // (whose byte the euro sign holds) become multi-byte references counted in the length.
    const struct {
        const char* name;
        std::size_t prefix;  // bytes already in the buffer
        std::string text;
        const char* expected;  // bytes appended
    } cases[] = {
        {"empty at 0", 0, "", "00000000"},
        {"abc at 4", 4, "abc", "0300616263000000"},
        {"abc at 1 pads to 8", 1, "abc", "03006162630000"},  // 1 + 5 = 6 -> 8
        {"U+03A9 becomes a reference", 0, "\xCE\xA9", "0600" "2623393337" "3B"},
        {"euro sign has a byte", 0, "\xE2\x82\xAC", "010080" "00"},
        {"Latin-1 range is direct", 0, "\xC3\xA9", "0100E9" "00"},
        {"invalid UTF-8 is U+FFFD", 0, "\xFF", "0800" "262336353533333B" "0000"},
        {"C1 control with a free byte", 0, "\xC2\x81", "010081" "00"},
        {"C1 control whose byte is taken", 0, "\xC2\x80", "0600" "2623313238" "3B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(c.prefix, 0xEE);
        write_string16(out, c.text);
        EXPECT_EQ(hex_list(ByteView(out).subspan(c.prefix)), hex_list(hex(c.expected)));
        EXPECT_EQ(out.size() % 4, 0u);
    }
}

TEST(String16, LongFormFromFFFFBytes) {
    Bytes out;
    // Up to 0xFFFE the length is a plain u16.
    write_string16(out, std::string(0xFFFE, 'a'));
    EXPECT_EQ(hex_list(ByteView(out).first(2)), "[FE, FF]");
    out.clear();
    // From 0xFFFF on, the length is the marker FFFF followed by a u32.
    write_string16(out, std::string(0xFFFF, 'a'));
    EXPECT_EQ(hex_list(ByteView(out).first(6)), "[FF, FF, FF, FF, 00, 00]");
    // 6 + 0xFFFF = 65541 bytes, padded by 3 to reach 65544.
    EXPECT_EQ(out.size(), 6u + 0xFFFF + 3);
}

TEST(Utf16String, CountFormsAndSurrogates) {
    // Counts below 128 take one byte; larger ones take two, high byte first with 0x80 set: 300 =
    // 0x12C gives 81 2C, and 0x7FFF is the largest, FF FF. Each unit then takes two bytes.
    const struct {
        std::size_t units;
        const char* prefix;
    } counts[] = {{127, "7F"}, {128, "8080"}, {300, "812C"}, {0x7FFF, "FFFF"}};
    for (const auto& c : counts) {
        Bytes out;
        write_utf16_string(out, std::string(c.units, 'x'));
        const Bytes prefix = hex(c.prefix);
        ASSERT_EQ(out.size(), prefix.size() + 2 * c.units) << c.units;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(prefix.size())), prefix);
    }
    Bytes out;
    // Three units: 'A', then the pair D83D DE00, each unit little-endian.
    write_utf16_string(out, "A\xF0\x9F\x98\x80");  // 'A' and U+1F600 (a surrogate pair)
    EXPECT_EQ(hex_list(out), hex_list(hex("03" "4100" "3DD8" "00DE")));
}

TEST(Utf16String, RefusesMoreThan7FFFUnitsAndLeavesTheBuffer) {
    Bytes out = {1, 2};
    // 0x8000 needs sixteen bits, one more than the two-byte count carries.
    EXPECT_THROW(write_utf16_string(out, std::string(0x8000, 'x')), PackError);
    EXPECT_EQ(out, (Bytes{1, 2}));
}

TEST(PackedId, ShortAndLongForms) {
    // The difference value − base is a u16 when below 0x8000; otherwise the high half with 0x8000
    // set comes first, then the low half: 0x12345 gives 8001 then 2345.
    const struct {
        std::uint32_t value, base;
        const char* expected;
    } cases[] = {
        {0x06000000, 0x06000000, "0000"},     {0x06007FFF, 0x06000000, "FF7F"},
        {0x06008000, 0x06000000, "00800080"}, {0x05012345, 0x05000000, "01804523"},
        {0x7FFFFFFF, 0, "FFFFFFFF"},
    };
    for (const auto& c : cases) {
        Bytes out;
        write_packed_data_id(out, c.value, c.base);
        EXPECT_EQ(hex_list(out), hex_list(hex(c.expected))) << std::hex << c.value;
    }
    Bytes out;
    write_packed_class_id(out, 0x1234);
    EXPECT_EQ(out, hex("3412"));
}

TEST(PackedId, RefusesDifferencesWithBit31) {
    // 0 − 0x01000000 wraps to 0xFF000000, and 0x80000000 − 0 is itself; both have bit 31, the bit
    // the four-byte form sets as its marker.
    for (const auto& [value, base] : {std::pair{0u, 0x01000000u}, std::pair{0x80000000u, 0u}}) {
        Bytes out = {9};
        EXPECT_THROW(write_packed_data_id(out, value, base), PackError);
        EXPECT_EQ(out, Bytes{9});
    }
}

TEST(PropertyTable, OrderedByBucketThenKey) {
    const std::map<std::uint32_t, std::int32_t> table = {{9, -1}, {1, 2}, {16, 3}, {2, 4}};
    Bytes out;
    // A header of count 4 and 8 buckets, then entries by bucket; map order alone would give 1, 2,
    // 9, 16.
    write_property_table(out, table, 8, property_value::i32);
    EXPECT_EQ(hex_list(out), hex_list(hex("0400" "0800"
                                          "10000000" "03000000"     // 16 % 8 = 0
                                          "01000000" "02000000"     // 1
                                          "09000000" "FFFFFFFF"     // 9 % 8 = 1
                                          "02000000" "04000000")));  // 2

    out.clear();
    // An empty table still writes its count and bucket count.
    write_property_table(out, std::map<std::uint32_t, bool>{}, 64, property_value::boolean);
    EXPECT_EQ(out, hex("00004000"));
}

TEST(PropertyTable, RefusesMoreEntriesThanItsCountHolds) {
    std::map<std::uint32_t, std::uint32_t> big;
    // 65536 entries, one past what the u16 count holds; hinting at end keeps the build linear.
    for (std::uint32_t k = 0; k < 65536; ++k) big.emplace_hint(big.end(), k, k);
    Bytes out = {7};
    EXPECT_THROW(write_property_table(out, big, 32, property_value::u32), PackError);
    EXPECT_EQ(out, Bytes{7});
}

TEST(CommonTypes, GuidAndWorldPositionWireForms) {
    Bytes out;
    // A Guid is a bare u32; the position follows as a cell word, three floats, then four floats in
    // the order given.
    common::Guid{0x50000001}.pack(out);
    common::WorldPosition{0x12345678, {1.0f, -2.0f, 0.5f}, {1.0f, 0, 0, -1.0f}}.pack(out);
    EXPECT_EQ(hex_list(out), hex_list(hex("01000050" "78563412" "0000803F" "000000C0" "0000003F"
                                          "0000803F" "00000000" "00000000" "000080BF")));
}

}  // namespace
}  // namespace korvane::protocol
