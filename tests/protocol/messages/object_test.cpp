/*
 * Checks the bytes that object records append: model data, object description events, house
 * restrictions, public object descriptions, full object descriptions and vendor listings, plus the
 * refusals they raise. Padding here is measured on the whole buffer, so appended() prefills a
 * prefix, packs, checks that the buffer ends on a four-byte boundary and returns only the new
 * bytes. The expected bytes show ids written as offsets from a per-kind base. An offset below
 * 0x8000 takes one u16; a larger one takes two u16, the first holding 0x8000 and the high part.
 * Every PackError must leave the buffer unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/object/description.hpp"
#include "korvane/protocol/messages/object/types.hpp"
#include "korvane/protocol/messages/trade/events.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

// Hex digit pairs; spaces only group the fields for the reader.
Bytes hex(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c != ' ') digits.push_back(c);
    }
    // value() expects each literal to be well-formed hex once spaces are removed.
    return from_hex(digits).value();
}

// Packs into a buffer that already holds `prefix` bytes; returns what was appended.
template <class Pack>
Bytes appended(std::size_t prefix, Pack&& pack) {
    // 0xEE fills the prefix so that written zeros stand out. The size check runs on the whole
    // buffer, prefix included.
    Bytes out(prefix, 0xEE);
    pack(out);
    EXPECT_EQ(out.size() % 4, 0u) << "every record here ends aligned to the whole buffer";
    return Bytes(out.begin() + static_cast<std::ptrdiff_t>(prefix), out.end());
}

// A description with only its fixed fields set; 20 bytes from an aligned offset.
PublicObjectDescription plain_description() {
    PublicObjectDescription d;
    // 0x10 and 0x06000020 both take the short form: class id 1000 and data id 2000, the latter as
    // an offset from 0x06000000.
    d.class_id = 0x10;
    d.data_id = 0x06000020;
    return d;
}
// Header flags, an empty text as a u16 length plus two zero bytes, class id, data id, value and
// description flags.
constexpr const char* kPlainDescription = "00000000 00000000 1000 2000 00000000 00000000";

// Model data with the list marker and the given lists.
ModelData lists(std::optional<std::uint32_t> base, std::vector<ModelData::FirstListEntry> first,
                std::vector<ModelData::SecondListEntry> second,
                std::vector<ModelData::ThirdListEntry> third) {
    // The expected bytes write the base only when the first list has entries, and write it as 0000
    // when it is absent.
    ModelData m;
    m.first_list_base = base;
    m.first_list = std::move(first);
    m.second_list = std::move(second);
    m.third_list = std::move(third);
    return m;
}

HouseRestrictionsData house(std::uint32_t version, std::uint32_t bucket_count,
                            std::vector<HouseRestrictionsData::Entry> entries = {}) {
    HouseRestrictionsData h;
    h.version = version;
    h.bucket_count = bucket_count;
    h.entries = std::move(entries);
    return h;
}

// Marker 0x11 is followed by three u8 counts. With one first-list entry, 4 + 2 (base) + 2 (offset
// 0x123) + 2 u8 = 10 bytes, padded to 12. After a one-byte prefix, the second-list id 0x05008000
// lies 0x8000 past its base and takes the long form 00800080, and third-list entries put their u8
// before the id. That record ends at 21 and pads to 24. Any other marker writes its three raw
// bytes instead of the lists.
TEST(ModelData, ListsOrRawBytesThenPaddingOnTheWholeBuffer) {
    const struct {
        const char* name;
        std::size_t prefix;
        ModelData model;
        const char* expected;
    } cases[] = {
        {"three empty lists", 0, ModelData{}, "11 000000"},
        {"one first-list entry after its base", 0, lists(0x0400007E, {{0x04000123, 1, 2}}, {}, {}),
         "11 010000 7E00 2301 01 02 0000"},
        {"all lists, absent base, long ids, padded after a 1-byte prefix", 1,
         lists({}, {{0x04000001, 0xAA, 0xBB}}, {{0x07, 0x05008000, 0x05000010}},
               {{0x01000200, 0x09}}),
         "11 010101 0000 0100 AA BB 07 00800080 1000 09 0002 000000"},
        {"no base while the first list is empty", 0,
         lists(0x04000005, {}, {}, {{0x01000003, 0x02}}), "11 000001 02 0300 00"},
        {"other marker: its three raw bytes, lists ignored", 2,
         [] {
             auto m = lists({}, {{0x04000001, 0, 0}}, {}, {});
             m.marker = 0x22;
             m.raw_bytes = {1, 2, 3};
             return m;
         }(),
         "22 010203 0000"},
    };
    // Each case packs after its prefix and compares only the appended bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex_list(appended(c.prefix, [&](Bytes& out) { c.model.pack(out); })),
                  hex_list(hex(c.expected)));
    }
}

TEST(ObjDescEventData, ObjectIdAppearanceAndTwoU16) {
    const ObjDescEventData event{
        {0x50000001}, lists({}, {}, {}, {{0x01000003, 0x02}}), 0x1234, 0x5678};
    // The appearance pads to 12 on the whole buffer; the two u16 end aligned.
    EXPECT_EQ(hex_list(appended(0, [&](Bytes& out) { event.pack(out); })),
              hex_list(hex("01000050 11000001 02 0300 00 3412 7856")));
}

// Versions of 0x10000 and above write two values, absent ones as zero, while 0xFFFF and 5 write
// none. The count word holds the entry count in its low 24 bits and a bucket code in its top byte:
// log2 of the bucket count plus one. So 8 gives 4, 64 gives 7, 1 gives 1, and no buckets give 0.
// Version 0x10000002 writes no code, so its bucket count need not be a power of two.
TEST(HouseRestrictionsData, VersionDecidesValuesAndBucketCode) {
    const std::vector<HouseRestrictionsData::Entry> two = {{1, 2}, {3, 4}};
    const char* two_hex = "01000000 02000000 03000000 04000000";
    const struct {
        const char* name;
        HouseRestrictionsData house;
        std::string expected;
    } cases[] = {
        {"from 0x10000002: values, no bucket code",
         {0x10000002, 0x0A, {}, 8, two},
         std::string("02000010 0A000000 00000000 02000000 ") + two_hex},
        {"0x10000001: values and bucket code 4 for 8 buckets",
         {0x10000001, 0x0A, 0x0B, 8, two},
         std::string("01000010 0A000000 0B000000 02000004 ") + two_hex},
        {"0xFFFF: no values; code 7 for 64 buckets",
         {0xFFFF, 0x0A, 0x0B, 64, two},
         std::string("FFFF0000 02000007 ") + two_hex},
        {"0x10000: absent values as 0; code 1 for one bucket",
         {0x10000, {}, {}, 1, {}},
         "00000100 00000000 00000000 00000001"},
        {"code 0 for no buckets", {5, {}, {}, 0, {}}, "05000000 00000000"},
        {"no code, so any bucket count",
         {0x10000002, {}, {}, 3, {}},
         "02000010 00000000 00000000 00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        c.house.pack(out);
        EXPECT_EQ(hex_list(out), hex_list(hex(c.expected)));
    }
}

// header_flags choose the flagged fields, and description_flags bit 0x04000000 decides whether the
// second header flags word is written. second_header_flags still choose the trailing second fields
// when that word is absent.
TEST(PublicObjectDescription, FixedFieldsThenFlaggedFieldsInWireOrder) {
    const auto fixed_only = [] {
        PublicObjectDescription d;
        d.class_id = 0x8001;
        d.data_id = 0x06000020;
        d.value = 0x11223344;
        d.description_flags = 0x04000000;
        d.second_header_flags = 0x10;  // announces nothing
        d.value_00000002 = 0x55;       // bits clear: none of these is written
        d.second_data_id_01 = 0x06000001;
        d.house_restrictions = house(1, 0);
        return d;
    }();
    const auto second_flags_unwritten = [] {
        PublicObjectDescription d = plain_description();
        d.second_header_flags = 0x02;
        d.second_value_02 = 0x77;
        return d;
    }();
    // Fields are assigned in the order the expected bytes hold them, which is not the order of
    // their bits. A text is a u16 length, its bytes and padding.
    const auto everything = [] {
        PublicObjectDescription d;
        d.header_flags = 0xFFFFFFFF;
        d.text = "abc";
        d.class_id = 0x12;
        d.data_id = 0x06000034;
        d.value = 0x01;
        d.description_flags = 0x04000000;
        d.second_header_flags = 0x0F;
        d.text_00000001 = "c";
        d.value_00000002 = 0x02;
        d.value_00000004 = 0x04;
        d.value_00000100 = 0x0100;
        d.value_00000008 = 0x08;
        d.value_00000010 = 0x10;
        d.value_00000020 = 0x20;
        d.value_00080000 = 0x80000;
        d.value_00000080 = 0x80;
        d.value_00000200 = 0xA2;
        d.value_00000400 = 0x0400;
        d.value_00000800 = 0x0800;
        d.value_00001000 = 0x1000;
        d.value_00002000 = 0x2000;
        d.value_00004000 = 0x4000;
        d.value_00008000 = 0x8000;
        d.value_00010000 = 0x10000;
        d.value_00020000 = 0x20000;
        d.value_00040000 = 0x40000;
        d.value_00100000 = 0xB1;
        d.value_00800000 = 0xB8;
        d.value_08000000 = 0x0808;
        d.value_01000000 = 0x01000000;
        d.value_00200000 = 0x0202;
        d.value_00400000 = 0x0404;
        d.value_02000000 = 0x02000000;
        d.house_restrictions = house(1, 0, {{7, 8}});
        d.value_20000000 = 0x20000000;
        d.value_00000040 = 0x40;
        d.value_10000000 = 0x1010;
        d.data_id_40000000 = 0x06012345;
        d.second_data_id_01 = 0x06000056;
        d.value_80000000 = 0x80000000;
        d.second_value_02 = 0x22;
        d.second_value_04 = 1.0;
        d.second_value_08 = 0x88;
        return d;
    }();
    // Flags 0x44000003 and second flag 0x01 select values left unset, and each is written as a
    // zero filler of its own width.
    const auto fillers = [] {
        PublicObjectDescription d = plain_description();
        d.header_flags = 0x44000003;
        d.second_header_flags = 0x01;
        return d;
    }();
    // In the first case, the one-byte prefix puts the end of the text at 7, so one zero pads it.
    // Class id 0x8001 takes the long form 00800180, and after the description flags the buffer
    // stands at 22, so two zeros pad before the second header flags.
    const struct {
        const char* name;
        std::size_t prefix;
        PublicObjectDescription description;
        const char* expected;
    } cases[] = {
        {"fixed fields, padded after a 1-byte prefix, then second header flags", 1, fixed_only,
         "00000000 0000 00 00800180 2000 44332211 00000004 0000 10000000"},
        {"second header flags tested though not written", 0, second_flags_unwritten,
         "00000000 00000000 1000 2000 00000000 00000000 77000000"},
        {"every field", 0, everything,
         "FFFFFFFF 0300616263 000000 1200 3400 01000000 00000004 0F000000"
         " 0100 63 00 02 04 0001 08000000 10000000 20000000 00000800 80000000 A2 0004 0008"
         " 0010 0020 00400000"
         " 00800000 00000100 00000200 00000400 B1 B8 0808 00000001 0202 0404 00000002"
         " 01000000 01000000 07000000 08000000 00000020 40000000 1010 01804523"
         " 5600 00000080 22000000 000000000000F03F 88000000 000000"},
        {"absent values take their fillers", 0, fillers,
         "03000044 00000000 1000 2000 00000000 00000000 0000 0000 00 0000 0000 000000"},
    };
    // Only pack_fields is checked, from the header flags on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex_list(appended(c.prefix, [&](Bytes& out) { c.description.pack_fields(out); })),
                  hex_list(hex(c.expected)));
    }
}

// An object description with `flags` and no optional value; it packs as kDescriptionHead, the
// flags word, 44332211, the blocks, kCounters, padding and kPlainDescription.
ObjectDescriptionData described(std::uint32_t flags) {
    ObjectDescriptionData d;
    d.object_id = {0x50000001};
    d.flags = flags;
    d.value = 0x11223344;
    d.counters = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.description = plain_description();
    return d;
}
// Object id, appearance (three empty lists), then the flags word follows.
constexpr const char* kDescriptionHead = "01000050 11000000";
// Nine u16 counters take 18 bytes, so each case pads before the description: the 16-byte head plus
// 18 is 34, which needs two zeros.
constexpr const char* kCounters = "0100 0200 0300 0400 0500 0600 0700 0800 0900";

// Bit 0x10000 writes the byte block as a u32 length, its bytes and, when not empty, a u32 value.
// It also suppresses 0x20000, which on its own writes value_20000. A three-byte block leaves 16 +
// 4 + 3 + 4 + 18 = 45, so three zeros pad to 48.
TEST(ObjectDescriptionData, FlagsDecideTheBlocksInWireOrder) {
    const auto unflagged = [] {
        auto d = described(0);
        d.byte_block = {0xAA};
        d.position = common::WorldPosition{};
        d.value_0002 = 2;
        d.pairs = {{5, 6}};
        return d;
    }();
    const auto empty_block = [] {
        auto d = described(0x10000);
        d.byte_block_value = 5;
        return d;
    }();
    const auto block = [] {
        auto d = described(0x10000);
        d.byte_block = {0xAA, 0xBB, 0xCC};
        d.byte_block_value = 7;
        return d;
    }();
    const auto both_block_bits = [] {
        auto d = described(0x30000);
        d.value_20000 = 0x99;
        return d;
    }();
    const auto without_block = [] {
        auto d = described(0x20000);
        d.value_20000 = 0x99;
        return d;
    }();
    // Flags 0x00E6 select values left unset. Besides the set object id, they are written as
    // fillers: zero words and one 1.0f (0000803F).
    const auto fillers = [] {
        auto d = described(0x00E6);
        d.other_object_id = common::Guid{0x50000003};
        return d;
    }();
    // 0x0006FBFF leaves 0x0400 and 0x10000 clear, so value_20000 is written first. The blocks then
    // follow in a wire order that differs from bit order.
    const auto every_block = [] {
        auto d = described(0x0006FBFF);
        d.value_20000 = 0x20;
        d.position = common::WorldPosition{0x12345678, {1.0f, 2.0f, 3.0f}, {1.0f, 0, 0, 0}};
        d.value_0002 = 0x02;
        d.value_0800 = 0x0800;
        d.value_1000 = 0x1000;
        d.value_0001 = 0x01;
        d.other_object_id = common::Guid{0x50000002};
        d.other_object_value = 0x33;
        d.pairs = {{5, 6}};
        d.value_0080 = 2.0f;
        d.value_0100 = 0.5f;
        d.value_0200 = -1.0f;
        d.value_40000 = 4.0f;
        d.vector_0004 = {1.0f, 2.0f, 0.5f};
        d.vector_0008 = {3.0f, 0, 0};
        d.vector_0010 = {-2.0f, 0, 0};
        d.value_2000 = 0x2000;
        d.value_4000 = 3.0f;
        return d;
    }();
    const struct {
        const char* name;
        ObjectDescriptionData record;
        const char* flags_and_blocks;  // from the flags word to the last block
        const char* padding;           // after the counters
    } cases[] = {
        {"stored values without their bits are not written", unflagged, "00000000 44332211",
         "0000"},
        {"empty byte block: its length only", empty_block, "00000100 44332211 00000000", "0000"},
        {"byte block: length, bytes, value; unaligned until the padding", block,
         "00000100 44332211 03000000 AABBCC 07000000", "000000"},
        {"0x20000 is skipped under 0x10000", both_block_bits, "00000300 44332211 00000000", "0000"},
        {"0x20000 alone", without_block, "00000200 44332211 99000000", "0000"},
        {"absent values take their fillers", fillers,
         "E6000000 44332211 00000000 03000050 00000000 00000000 0000803F"
         " 000000000000000000000000",
         "0000"},
        {"every block", every_block,
         "FFFB0600 44332211 20000000"
         " 78563412 0000803F 00000040 00004040 0000803F 00000000 00000000 00000000"
         " 02000000 00080000 00100000 01000000 02000050 33000000 01000000 05000000 06000000"
         " 00000040 0000003F 000080BF 00008040 0000803F 00000040 0000003F"
         " 00004040 00000000 00000000 000000C0 00000000 00000000 00200000 00004040",
         "0000"},
    };
    // Every case shares the head, counters and plain description, and differs only in the flags,
    // blocks and padding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = std::string(kDescriptionHead) + c.flags_and_blocks +
                                     kCounters + c.padding + kPlainDescription;
        EXPECT_EQ(hex_list(appended(0, [&](Bytes& out) { c.record.pack(out); })),
                  hex_list(hex(expected)));
    }
}

// The text "v" is a u16 length, one byte and one pad. Each item is a u32, an object id and a full
// description, and the second ends with its one-byte value 0x7F and three pad bytes.
TEST(ApproachVendorEventData, ValuesTextAndItemsWithTheirDescriptions) {
    ApproachVendorEventData vendor;
    vendor.values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    vendor.text = "v";
    vendor.items.push_back({0x0A, {0x50000009}, plain_description()});
    auto second = plain_description();
    second.header_flags = 0x02;
    second.class_id = 0x11;
    second.data_id = 0x06000021;
    second.value_00000002 = 0x7F;
    vendor.items.push_back({0x0B, {0x5000000A}, second});
    EXPECT_EQ(hex_list(appended(0, [&](Bytes& out) { vendor.pack(out); })),
              hex_list(hex(std::string("01000000 02000000 03000000 04000000 05000000 06000000"
                                       " 07000000 08000000 09000000 0100 76 00 02000000"
                                       " 0A000000 09000050 ") +
                           kPlainDescription +
                           " 0B000000 0A000050"
                           " 02000000 00000000 1100 2100 00000000 00000000 7F 000000")));
}

TEST(ObjectRecords, RefusalsLeaveTheBufferAsItWas) {
    // 256 entries, one past what the list's u8 count can hold.
    const std::vector<ModelData::SecondListEntry> too_many(256);
    const struct {
        const char* name;
        std::function<void(Bytes&)> pack;
        const char* message;  // nullptr: refused by a primitive with its own text
    } cases[] = {
        {"model data list of 256 entries",
         [&](Bytes& out) { lists({}, {}, too_many, {}).pack(out); },
         "model data second list: 256 does not fit a count field of at most 255"},
        {"position flag without a position", [](Bytes& out) { described(0x8000).pack(out); },
         "object description flagged 0x8000 requires a position"},
        {"object flag without an object id",
         [](Bytes& out) {
             auto d = described(0x0020);
             d.other_object_value = 1;
             d.pack(out);
         },
         "object description flagged 0x0020 requires an object id"},
        {"appearance refusing inside an object description",
         [&](Bytes& out) {
             // The object id and flags precede the appearance, yet nothing may remain after it
             // refuses.
             auto d = described(0);
             d.appearance.second_list = too_many;
             d.pack(out);
         },
         "model data second list: 256 does not fit a count field of at most 255"},
        {"bucket count that is not a power of two", [](Bytes& out) { house(5, 3).pack(out); },
         "house restrictions bucket count 3 is not a power of two"},
        {"house restrictions of 0x1000000 entries",
         [](Bytes& out) {
             // 0x1000000 entries is one past the 24-bit count field.
             auto big = house(0x10000002, 0);
             big.entries.resize(0x1000000);
             big.pack(out);
         },
         "house restrictions: 16777216 does not fit a count field of at most 16777215"},
        {"description data id below its base",
         [](Bytes& out) {
             auto d = plain_description();
             // 0x05000000 lies below the 0x06000000 base that description data ids are offset
             // from.
             d.data_id = 0x05000000;
             d.pack_fields(out);
         },
         nullptr},
        {"vendor item whose description refuses",
         [](Bytes& out) {
             ApproachVendorEventData vendor;
             vendor.items.push_back({1, {2}, plain_description()});
             // Bit 0x40000000 makes data_id_40000000 written, and 0x01000000 lies below its base.
             // So the refusal comes after the vendor's values, text and item count.
             vendor.items[0].description.header_flags = 0x40000000;
             vendor.items[0].description.data_id_40000000 = 0x01000000;
             vendor.pack(out);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from three 0xEE bytes and must end with exactly those bytes, whether or
        // not its message is checked.
        Bytes out = {0xEE, 0xEE, 0xEE};
        try {
            c.pack(out);
            // Reached only when pack returns normally.
            ADD_FAILURE() << "packed without a refusal";
        } catch (const PackError& e) {
            if (c.message != nullptr) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
        EXPECT_EQ(out, (Bytes{0xEE, 0xEE, 0xEE}));
    }
}

}  // namespace
}  // namespace korvane::protocol
