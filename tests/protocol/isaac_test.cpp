#include "korvane/protocol/crypto/isaac.hpp"

#include <gtest/gtest.h>

namespace korvane::protocol::crypto {
namespace {

// Values from the public-domain reference generator (seed 0 is the reference's own stream:
// its published test output starts with 0xF650E4C8, our 512th output).
TEST(Isaac, FirstKeyMatchesTheReference) {
    const struct {
        std::uint32_t seed;
        std::uint32_t first;
    } cases[] = {{0, 0x182600F3}, {1, 0x38168FDD}, {12345, 0xCA591D33}, {0xFFFFFFFF, 0x4317C641}};
    for (const auto& c : cases) EXPECT_EQ(Isaac(c.seed).current_key(), c.first) << c.seed;
}

TEST(Isaac, RefillsOnlyAfterSlotZeroIsTaken) {
    Isaac isaac(0);
    std::uint32_t out = isaac.current_key();  // output 1
    for (int n = 2; n <= 257; ++n) out = isaac.next();
    EXPECT_EQ(out, 0x7A68710Fu);  // output 257: slot 255 of the second refill
    for (int n = 258; n <= 512; ++n) out = isaac.next();
    EXPECT_EQ(out, 0xF650E4C8u);  // output 512: slot 0 of the second refill
}

TEST(Isaac, SameSeedSameStreamAndConsumeKeyMovesTheHead) {
    Isaac a(42);
    Isaac b(42);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(a.next(), b.next());
    Isaac c(42);
    Isaac d(42);
    const std::uint32_t second = (d.next(), d.next());  // d's head is output 1; skip to output 3
    c.consume_key();
    EXPECT_EQ(c.consume_key(), second);
    EXPECT_EQ(c.current_key(), second);
}

TEST(Isaac, SearchAcceptsTheHeadWithoutSkipping) {
    Isaac isaac(7);
    EXPECT_TRUE(isaac.search(isaac.current_key()));
    EXPECT_EQ(isaac.skipped_keys().size(), 0u);
}

TEST(Isaac, SkippedKeyIsAcceptedOnceThenScansAhead) {
    Isaac isaac(7);
    Isaac stream(7);
    const std::uint32_t k1 = stream.current_key();
    const std::uint32_t k2 = stream.next();

    ASSERT_TRUE(isaac.search(k2));  // one ahead: k1 is passed over
    EXPECT_EQ(isaac.current_key(), k2);
    EXPECT_TRUE(isaac.skipped_keys().contains(k1));
    isaac.consume_key_value(k2);

    ASSERT_TRUE(isaac.search(k1));  // the late key is still good, once
    isaac.consume_key_value(k1);
    EXPECT_FALSE(isaac.skipped_keys().contains(k1));
    const std::uint32_t head = isaac.current_key();
    EXPECT_FALSE(isaac.search(k1));  // gone: scans the whole window and fails
    EXPECT_NE(isaac.current_key(), head);
}

TEST(Isaac, MissWalksTheWindowThenFailsAtOnce) {
    Isaac isaac(3);
    Isaac stream(3);
    for (int i = 0; i < 300; ++i) stream.next();
    const std::uint32_t far = stream.next();  // beyond any window from the start

    ASSERT_FALSE(isaac.search(far));
    EXPECT_EQ(isaac.skipped_keys().size(), 256u);
    const std::uint32_t head = isaac.current_key();
    Isaac expected(3);
    for (int i = 0; i < 256; ++i) expected.consume_key();
    EXPECT_EQ(head, expected.current_key());  // moved exactly 256 places on

    EXPECT_FALSE(isaac.search(far));  // the window is used up: no movement
    EXPECT_EQ(isaac.current_key(), head);
}

TEST(Isaac, ConsumeOfUnknownKeyChangesNothing) {
    Isaac isaac(5);
    const std::uint32_t head = isaac.current_key();
    isaac.consume_key_value(head + 1);
    EXPECT_EQ(isaac.current_key(), head);
    EXPECT_EQ(isaac.skipped_keys().size(), 0u);
}

}  // namespace
}  // namespace korvane::protocol::crypto
