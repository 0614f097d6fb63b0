/*
 * sequence_distance subtracts from from to modulo 2^32 and reads the result as a signed 32-bit
 * value. So 0xFFFFFFFE to 1 is 3, 2 to 0xFFFFFFFF is -3, and a gap of 0x80000000 gives the most
 * negative value.
 */
#include "korvane/session/sequence.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace korvane::session {
namespace {

TEST(SequenceDistance, IsTheWrappedDifferenceReadAsSigned) {
    struct Case {
        std::uint32_t from;
        std::uint32_t to;
        std::int32_t distance;
    };
    const Case cases[] = {
        {1, 2, 1},
        {1, 1, 0},
        {5, 3, -2},
        {0xFFFFFFFF, 0, 1},
        {0xFFFFFFFE, 1, 3},
        {2, 0xFFFFFFFF, -3},
        {0, 0x7FFFFFFF, std::numeric_limits<std::int32_t>::max()},
        {0, 0x80000000, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sequence_distance(c.from, c.to), c.distance) << c.from << " -> " << c.to;
    }
}

}  // namespace
}  // namespace korvane::session
