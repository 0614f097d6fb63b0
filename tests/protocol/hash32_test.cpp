/*
 * Checks Hash32::compute three ways: against hand-worked sums, against a word-by-word reference at
 * every length from 0 to 300 from each start offset 0 to 3, and for counting only the low sixteen
 * bits of the length. The offset sweep covers unaligned starts and every tail size.
 */
#include "korvane/protocol/crypto/hash32.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "korvane/common/hex.hpp"

namespace korvane::protocol::crypto {
namespace {

struct HashCase {
    const char* name;
    const char* hex;
    std::uint32_t expected;
};

// Sums worked out by hand from the algorithm: length << 16, little-endian words, tail weighted
// big-endian.
constexpr HashCase kCases[] = {
    {"empty", "", 0x00000000},
    {"one tail byte", "61", 0x61010000},
    {"three tail bytes", "616263", 0x61656300},
    {"word and tail", "01020304050607", 0x09100901},
    {"whole words only", "0100000002000000", 0x00080003},
    {"wraps silently", "FFFFFFFFFFFFFFFF", 0x0007FFFE},
};

TEST(Hash32, WorkedExamples) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hash32::compute(*from_hex(c.hex)), c.expected);
    }
}

// A straightforward reference: one word at a time, then the tail.
std::uint32_t reference_hash(ByteView data) {
    // The length sits in the high half, so any of its bits above sixteen shift out.
    std::uint32_t acc = static_cast<std::uint32_t>(data.size()) << 16;
    std::size_t i = 0;
    for (; i + 4 <= data.size(); i += 4) acc += load_u32(data.data() + i);
    // Tail bytes weigh 1<<24, 1<<16 and 1<<8 in turn: "61" gives 0x61000000 plus the length term
    // 1<<16, which is 0x61010000.
    for (int shift = 24; i < data.size(); ++i, shift -= 8) acc += std::uint32_t{data[i]} << shift;
    return acc;
}

TEST(Hash32, LaneSumMatchesSequentialSumAtEveryLengthAndOffset) {
    Bytes data(300);
    std::iota(data.begin(), data.end(), std::uint8_t{7});
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t len = 0; len + offset <= data.size(); ++len) {
            const ByteView view = ByteView(data).subspan(offset, len);
            ASSERT_EQ(Hash32::compute(view), reference_hash(view)) << offset << "+" << len;
        }
    }
}

TEST(Hash32, OnlyTheLowSixteenBitsOfTheLengthCount) {
    const Bytes short_input(4, 0);
    const Bytes long_input(4 + 65536, 0);
    // Lengths 4 and 65540 differ only by 1<<16, which shifts out, and the extra bytes are zeros
    // that add nothing.
    EXPECT_EQ(Hash32::compute(short_input), Hash32::compute(long_input));
}

}  // namespace
}  // namespace korvane::protocol::crypto
