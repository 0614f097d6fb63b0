// Wire forms of the chat-service, fellowship and book records.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/messages/book/events.hpp"
#include "korvane/protocol/messages/chat/service.hpp"
#include "korvane/protocol/messages/fellowship/events.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

// The bytes `record` appends to a buffer that already holds `prefix` filler bytes.
template <class Record>
std::string packed(const Record& record, std::size_t prefix = 0) {
    // Filler bytes shift where the record starts; only what it appended is returned.
    Bytes out(prefix, 0xEE);
    record.pack(out);
    return hex_list(ByteView(out).subspan(prefix));
}

// Takes std::string so expected values can be built with + from kHeaderHex and zeros(); the text
// must be valid hex.
std::string hex(const std::string& text) { return hex_list(*from_hex(text)); }

// `n` zero bytes as hex digits.
std::string zeros(std::size_t n) { return std::string(2 * n, '0'); }

struct Case {
    const char* name;
    std::string actual;
    std::string expected;
};

void expect_cases(std::initializer_list<Case> cases) {
    for (const auto& c : cases) EXPECT_EQ(c.actual, hex(c.expected)) << c.name;
}

// Packing `record` into a buffer holding one byte throws PackError and leaves that byte alone.
template <class Record>
void expect_refused(const Record& record, const char* name) {
    // The single 0x5A byte shows whether a refused pack wrote or removed anything.
    Bytes out = {0x5A};
    EXPECT_THROW(record.pack(out), PackError) << name;
    EXPECT_EQ(out, Bytes{0x5A}) << name;
}

using ChatService = ChatServiceMessageData;
// Seven header words, written out as kHeaderHex: seven little-endian u32.
constexpr std::array<std::uint32_t, 7> kHeader = {1, 2, 3, 4, 5, 6, 7};
const std::string kHeaderHex =
    "01000000" "02000000" "03000000" "04000000" "05000000" "06000000" "07000000";

// Each message is an outer size word, the seven header words, an inner size word and then the
// payload. As these cases show, the inner word is the payload length plus 8 and the outer word is
// the inner plus 32: four values are 16 bytes, so 0x18 = 24 and 0x38 = 56.
TEST(ChatServiceMessage, SizeWordsFrameEachPayloadForm) {
    const ChatService four{.header = kHeader,
                           .payload = ChatServiceFourValuesPayload{{0xA, 0xB, 0xC, 0xD}}};
    // "hi" is 1 + 4 bytes, U+1F600 a surrogate pair: 1 + 4 bytes; 4 + 5 + 5 + 16 = 30.
    const ChatService two{.header = kHeader,
                          .payload = ChatServiceTwoTextsPayload{.value_a = 0x11,
                                                           .text_a = "hi",
                                                           .text_b = "\xF0\x9F\x98\x80",
                                                           .value_b = 1,
                                                           .value_c = 2,
                                                           .value_d = 3,
                                                           .value_e = 4}};
    // U+00E9 and U+20AC: 1 + 4 bytes; 16 + 5 + 16 = 37.
    const ChatService one{.header = kHeader,
                          .payload = ChatServiceOneTextPayload{.value_a = 9,
                                                          .value_b = 8,
                                                          .text = "\xC3\xA9\xE2\x82\xAC",
                                                          .value_c = 4,
                                                          .value_d = 5,
                                                          .value_e = 6,
                                                          .value_f = 7}};
    // 128 code units take a two-byte count: 16 + 2 + 256 + 16 = 290.
    const ChatService long_text{.header = kHeader,
                                .payload = ChatServiceOneTextPayload{.text = std::string(128, 'x')}};
    // Packed after one filler byte, the raw bytes still get no padding.
    const ChatService raw{.header = kHeader, .payload = ChatServiceRawPayload{{0xAA, 0xBB, 0xCC}}};
    std::string x128;
    // 128 'x' as UTF-16LE code units.
    for (int i = 0; i < 128; ++i) x128 += "7800";
    // Texts here are a count of UTF-16 code units and then the units, little-endian: "hi" is 02
    // 6800 6900, and U+1F600 is the surrogate pair 3DD8 00DE. At 128 units the count takes two
    // bytes, 80 80.
    expect_cases({
        {"four values", packed(four),
         "38000000" + kHeaderHex + "18000000" "0A000000" "0B000000" "0C000000" "0D000000"},
        {"two texts", packed(two),
         "46000000" + kHeaderHex + "26000000" "11000000" "02" "6800" "6900" "02" "3DD8" "00DE"
         "01000000" "02000000" "03000000" "04000000"},
        {"one text", packed(one),
         "4D000000" + kHeaderHex + "2D000000" "09000000" "02000000" "02000000" "08000000"
         "02" "E900" "AC20" "04000000" "05000000" "06000000" "07000000"},
        {"one text with a two-byte count", packed(long_text),
         "4A010000" + kHeaderHex + "2A010000" "00000000" "02000000" "02000000" "00000000"
         "8080" + x128 + zeros(16)},
        {"raw bytes verbatim, unpadded", packed(raw, 1),
         "2B000000" + kHeaderHex + "0B000000" "AABBCC"},
    });
}

TEST(ChatServiceMessage, RefusesAnOverlongText) {
    // A text of 0x8000 code units must be refused with nothing written.
    expect_refused(ChatService{.payload = ChatServiceTwoTextsPayload{.text_b = std::string(0x8000, 'x')}},
                   "two texts");
}

TEST(ChatServiceChannels, AbsentOptionalValuesAreZero) {
    // Reset optional values are written as zero words, so all ten slots stay and later values keep
    // their places.
    const SetChatServiceChannelsEventData all{.value_a = 1, .value_b = 2, .value_c = 3,
                                              .value_d = 4, .value_e = 5, .value_f = 6,
                                              .value_g = 7, .value_h = 8, .value_i = 9,
                                              .value_j = 10};
    SetChatServiceChannelsEventData absent = all;
    absent.value_a.reset();
    absent.value_g.reset();
    expect_cases({
        {"all present", packed(all),
         "01000000" "02000000" "03000000" "04000000" "05000000" "06000000" "07000000"
         "08000000" "09000000" "0A000000"},
        {"first and seventh absent", packed(absent),
         "00000000" "02000000" "03000000" "04000000" "05000000" "06000000" "00000000"
         "08000000" "09000000" "0A000000"},
    });
}

TEST(Fellowship, UpdateFellowWritesTheMemberThenItsValue) {
    // "Bob" follows the 4-byte key and ten words, so it ends at byte 49 and pads to 52 before the
    // value.
    const FellowshipUpdateFellowEventData update{
        .member = {.key = 0x50000001, .values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, .text = "Bob"},
        .value = 0x63};
    EXPECT_EQ(packed(update),
              hex("01000050" "01000000" "02000000" "03000000" "04000000" "05000000" "06000000"
                  "07000000" "08000000" "09000000" "0A000000" "0300" "426F62" "000000"
                  "63000000"));
}

TEST(Fellowship, FullUpdateOrdersMembersAndPairsByBucketThenKey) {
    const FellowshipFullUpdateEventData update{
        // Buckets mod 16: 2, 1, 1.
        .members = {{.key = 0x50000002}, {.key = 0x50000011, .text = "C"}, {.key = 0x50000001}},
        .text = "Fel",
        .value = 0x77,
        .bytes = {1, 0, 2, 0xFF},
        // Buckets mod 32: 1, 1, 2.
        .pairs = {{33, 0xA}, {1, 0xB}, {2, 0xC}},
        // Locks keep their stored order.
        .locks = {{"z", {{1, 2, 3, 4, 5}}}, {"a", {{6, 7, 8, 9, 10}}}},
    };
    // Members go by key mod 16, then key, so 0x50000001 and 0x50000011 (bucket 1) come before
    // 0x50000002 (bucket 2); pairs go by key mod 32, so 1 and 33 come before 2. Each table opens
    // with two u16s: the entry count, then 16 for members or 32 for pairs and locks. Each of the
    // four bytes is written as its own u32.
    EXPECT_EQ(packed(update),
              hex("0300" "1000"
                  "01000050" + zeros(40) + "0000" "0000"
                  "11000050" + zeros(40) + "0100" "43" "00"
                  "02000050" + zeros(40) + "0000" "0000"
                  "0300" "46656C" "000000"
                  "77000000"
                  "01000000" "00000000" "02000000" "FF000000"
                  "0300" "2000" "01000000" "0B000000" "21000000" "0A000000" "02000000" "0C000000"
                  "0200" "2000"
                  "0100" "7A" "00" "01000000" "02000000" "03000000" "04000000" "05000000"
                  "0100" "61" "00" "06000000" "07000000" "08000000" "09000000" "0A000000"));
}

TEST(Fellowship, FullUpdateRefusesTablesItsCountsCannotHold) {
    // Tables are counted in two bytes, so 65536 entries in any one of them must be refused before
    // anything is written.
    FellowshipFullUpdateEventData members, pairs, locks;
    members.members.resize(65536);
    pairs.pairs.resize(65536);
    locks.locks.resize(65536);
    expect_refused(members, "members");
    expect_refused(pairs, "pairs");
    expect_refused(locks, "locks");
}

TEST(Book, PageWritesItsThirdTextOnlyWhenFlagged) {
    const BookPageData base{.value_a = 1, .text_a = "T", .value_b = 2, .byte_value = 3};
    BookPageData unflagged = base, flagged_absent = base, flagged = base;
    unflagged.text_c = "x";
    flagged_absent.flag = true;
    flagged.flag = true;
    flagged.text_c = "xyz";
    // Shared start: value_a, then "T" padded to four, an empty text written as 0000 plus two
    // padding zeros, and value_b.
    const std::string common = "01000000" "0100" "54" "00" "0000" "0000" "02000000";
    // The flag word comes before the byte value. text_c follows only when the flag is set and is
    // written empty if absent; a stored text_c is dropped when the flag is clear.
    expect_cases({
        {"flag clear, text stored", packed(unflagged), common + "00000000" "03000000"},
        {"flag set, no text", packed(flagged_absent), common + "01000000" "03000000" "0000" "0000"},
        {"flag set, text", packed(flagged), common + "01000000" "03000000" "0300" "78797A" "000000"},
    });
}

TEST(Book, ResponsesWrapPages) {
    const BookDataResponseEventData book{
        .values = {1, 2, 3, 4},
        .pages = {{.value_a = 5, .text_b = "q", .value_b = 6}},
        .text_a = "ab",
        .value = 9,
        .text_b = "c",
    };
    const BookPageDataResponseEventData page{
        .value_a = 7,
        .value_b = 8,
        .page = {.value_a = 1, .text_a = "abc", .value_b = 2, .flag = true, .byte_value = 1,
                 .text_c = "de"},
    };
    // The book writes its four values, a page count of 1 and then the page with its flag clear.
    // The page response writes its two values and then a full page, whose text_c "de" ends on a
    // multiple of four and takes no padding.
    expect_cases({
        {"book", packed(book),
         "01000000" "02000000" "03000000" "04000000" "01000000"
         "05000000" "0000" "0000" "0100" "71" "00" "06000000" "00000000" "00000000"
         "0200" "6162" "09000000" "0100" "63" "00"},
        {"page", packed(page),
         "07000000" "08000000"
         "01000000" "0300" "616263" "000000" "0000" "0000" "02000000" "01000000" "01000000"
         "0200" "6465"},
    });
}

}  // namespace
}  // namespace korvane::protocol
