// Wire forms of the login-phase records: character list, creation, deletion, entering the
// world, server name, content check and boot notice.
#include "korvane/protocol/messages/character/types.hpp"

#include <gtest/gtest.h>

#include <string>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/misc/types.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

// The bytes `record` appends to a buffer that already holds `prefix` filler bytes.
template <class Record>
std::string packed(const Record& record, std::size_t prefix = 0) {
    // The 0xEE filler places the record at an offset, since text padding depends on the position
    // in the whole buffer; only the bytes the record appended are returned.
    Bytes out(prefix, 0xEE);
    record.pack(out);
    return hex_list(ByteView(out).subspan(prefix));
}

// Turns compact hex into hex_list's form so mismatches print readably; the text must be valid hex,
// as the result is dereferenced.
std::string hex(const char* text) { return hex_list(*from_hex(text)); }

struct Case {
    const char* name;
    std::string actual;
    const char* expected;
};

void expect_cases(std::initializer_list<Case> cases) {
    // Each mismatch is tagged with its case name, so a failing entry in the list can be told
    // apart.
    for (const auto& c : cases) EXPECT_EQ(c.actual, hex(c.expected)) << c.name;
}

// Texts are a two-byte length and the bytes, followed by zeros up to a multiple of four in the
// whole buffer. After a 4-byte opcode, "abcde" ends at byte 11, so one zero follows; "srv" ends at
// 17, so three do.
TEST(CharacterRecords, SmallRecordsPadTextsToTheWholeBuffer) {
    expect_cases({
        {"delete request after an opcode",
         packed(CharacterDeleteRequestData{.text = "abcde", .value = 9}, 4),
         "0500" "6162636465" "00" "09000000"},
        {"enter world after an opcode",
         packed(CharacterEnterWorldData{.value = 0x50000001, .text = "x"}, 4),
         "01000050" "0100" "78" "00"},
        {"server name after an opcode",
         packed(ServerNameData{.value_a = 1, .value_b = 2, .text = "srv"}, 4),
         "01000000" "02000000" "0300" "737276" "000000"},
        {"boot account without text writes nothing", packed(BootAccountData{}, 4), ""},
        {"boot account with text after an opcode", packed(BootAccountData{.text = "abc"}, 4),
         "0300" "616263" "000000"},
    });
}

// In the second case "Ab" ends at byte 16 and needs no padding, while "xyz" ends at 29 and takes
// three zeros.
TEST(CharacterRecords, CharacterList) {
    expect_cases({
        {"no entries, empty text",
         packed(CharacterListData{.value = 0x11223344, .byte_a = 5, .byte_b = 6}),
         "00000000" "00000000" "00000000" "44332211" "0000" "0000" "05000000" "06000000"},
        {"two entries",
         packed(CharacterListData{.entries = {{0x50000001, "Ab", 7}, {0x50000002, "xyz", 8}},
                                  .value = 1,
                                  .text = "Hello",
                                  .byte_a = 1,
                                  .byte_b = 0}),
         "00000000" "02000000"
         "01000050" "0200" "4162" "07000000"
         "02000050" "0300" "78797A" "000000" "08000000"
         "00000000" "01000000" "0500" "48656C6C6F" "00" "01000000" "00000000"},
    });
}

// The 8-byte values are little-endian, so 0x3FF0000000000000 appears as 000000000000F03F; "abc"
// ends at byte 173 and pads to 176.
TEST(CharacterRecords, CreateRequestWithItsAppearance) {
    const CharacterCreateRequestData request{
        .text_a = "Bo",
        .values_a = {1, 2, 3},
        .appearance = {.values = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                  0x1B, 0x1C, 0x1D},
                       .wide_values = {0x3FF0000000000000, 2, 3, 4, 5, 0x8877665544332211}},
        .values_b = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29},
        .list = {0xA, 0xB},
        .text_b = "abc",
        .value = 0xDEADBEEF,
        .byte_a = 0xFF,
        .byte_b = 1,
    };
    EXPECT_EQ(packed(request),
              hex("0200" "426F"
                  "01000000" "02000000" "03000000"
                  // appearance: fourteen u32, then six 8-byte values (104 bytes)
                  "10000000" "11000000" "12000000" "13000000" "14000000" "15000000" "16000000"
                  "17000000" "18000000" "19000000" "1A000000" "1B000000" "1C000000" "1D000000"
                  "000000000000F03F" "0200000000000000" "0300000000000000" "0400000000000000"
                  "0500000000000000" "1122334455667788"
                  "21000000" "22000000" "23000000" "24000000" "25000000" "26000000" "27000000"
                  "28000000" "29000000"
                  "02000000" "0A000000" "0B000000"
                  "0300" "616263" "000000"
                  "EFBEADDE" "FF000000" "01000000"));
}

// Only result 1 writes guid, name and trailing value; any other result writes the result word
// alone, even when the fields are set.
TEST(CharacterRecords, CreateResponseWritesTheCharacterOnlyForResultOk) {
    const CharacterCreateResponseData full{
        .result = 1, .guid = common::Guid{0x50000001}, .name = "Ab", .trailing_value = 7};
    CharacterCreateResponseData refused_with_fields = full;
    refused_with_fields.result = 2;
    expect_cases({
        {"ok, after its opcode", packed(full, 4), "01000000" "01000050" "0200" "4162" "07000000"},
        {"other result ignores present fields", packed(refused_with_fields), "02000000"},
        {"other result without fields", packed(CharacterCreateResponseData{.result = 0}),
         "00000000"},
    });
}

TEST(CharacterRecords, OkCreateResponseRefusesAMissingFieldAndLeavesTheBuffer) {
    const CharacterCreateResponseData full{
        .result = 1, .guid = common::Guid{0x50000001}, .name = "Ab", .trailing_value = 7};
    // Copies `full` with one optional member, chosen by pointer to member, cleared.
    auto without = [&](auto field) {
        CharacterCreateResponseData r = full;
        r.*field = std::nullopt;
        return r;
    };
    CharacterCreateResponseData none{.result = 1};
    const struct {
        CharacterCreateResponseData record;
        const char* message;
    } cases[] = {
        {without(&CharacterCreateResponseData::guid), "ok character create response requires guid"},
        {without(&CharacterCreateResponseData::name), "ok character create response requires name"},
        {without(&CharacterCreateResponseData::trailing_value),
         "ok character create response requires trailing value"},
        {none, "ok character create response requires guid"},
    };
    // A missing field must raise PackError naming the first one absent (guid when all are), and
    // must leave the four bytes already in the buffer untouched with nothing appended.
    for (const auto& c : cases) {
        Bytes out = {0x43, 0xF6, 0x00, 0x00};
        try {
            c.record.pack(out);
            ADD_FAILURE() << "packed without refusing: " << c.message;
        } catch (const PackError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(out, (Bytes{0x43, 0xF6, 0x00, 0x00})) << c.message;
    }
}

// The stored count 3 is written as it is, though only two values follow it, and an entry with
// count 0 writes no values.
TEST(CharacterRecords, ContentCheckWritesStoredCountsAndActualValues) {
    const ContentCheckResponseData response{
        .value = 5,
        .entries = {{.value_a = 1, .value_b = 2, .count = 3, .values = {0xA, 0xB}},
                    {.value_a = 3, .value_b = 4, .count = 0, .values = {}}},
    };
    EXPECT_EQ(packed(response), hex("05000000" "02000000"
                                    "01000000" "02000000" "03000000" "0A000000" "0B000000"
                                    "03000000" "04000000" "00000000"));
}

}  // namespace
}  // namespace korvane::protocol
