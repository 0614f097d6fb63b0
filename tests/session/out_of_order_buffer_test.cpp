/*
 * Checks that the out-of-order buffer holds packets by header sequence. It keeps only the first
 * copy offered for a sequence and hands each one out once through take, which also removes it from
 * the buffer.
 */
#include "korvane/session/out_of_order_buffer.hpp"

#include <gtest/gtest.h>

#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace testing_support;

TEST(OutOfOrderBuffer, HoldsTheFirstCopyUntilTaken) {
    OutOfOrderBuffer buffer;
    EXPECT_TRUE(buffer.insert({header_of(4, 0), Bytes{1}}));
    EXPECT_FALSE(buffer.insert({header_of(4, 0), Bytes{2}}));
    EXPECT_TRUE(buffer.insert({header_of(7, 0), Bytes{3}}));
    EXPECT_EQ(buffer.size(), 2u);
    EXPECT_TRUE(buffer.contains(4));

    // Taking a sequence that was never inserted gives an empty result, and the buffer is left as
    // it was.
    EXPECT_FALSE(buffer.take(5));
    const auto four = buffer.take(4);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->body, Bytes{1});
    EXPECT_FALSE(buffer.contains(4));
    EXPECT_FALSE(buffer.take(4));
    EXPECT_EQ(buffer.size(), 1u);
}

}  // namespace
}  // namespace korvane::session
