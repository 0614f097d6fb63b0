/*
 * Exercises the reassembler, which gathers fragments per sequence and returns the joined bytes
 * once every index below the declared count has arrived. Until then process yields nothing and the
 * partial message stays findable by sequence. The cases cover single-fragment messages, arrival
 * order, repeats, out-of-range indexes, a changed count, a zero count and a very large count.
 */
#include "korvane/session/reassembler.hpp"

#include <gtest/gtest.h>

#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace testing_support;

FragmentHeader fragment_header(std::uint32_t sequence, std::uint16_t count, std::uint16_t index) {
    FragmentHeader header;
    header.sequence = sequence;
    header.count = count;
    header.index = index;
    return header;
}

TEST(Reassembler, SingleFragmentMessagesComeBackAtOnce) {
    Reassembler reassembler;
    // Starts a two-fragment message under sequence 9, so the count-1 fragments with the same
    // sequence that follow can be shown not to touch it.
    EXPECT_FALSE(reassembler.process(fragment_header(9, 2, 0), Bytes{1}));
    EXPECT_EQ(reassembler.process(fragment_header(9, 1, 0), Bytes{0xAA, 0xBB}),
              (Bytes{0xAA, 0xBB}));
    // An empty single fragment still completes, as an empty byte string rather than no result.
    EXPECT_EQ(reassembler.process(fragment_header(9, 1, 0), Bytes{}), Bytes{});
    // The partial message under the same sequence is left alone.
    ASSERT_NE(reassembler.find(9), nullptr);
    EXPECT_EQ(reassembler.find(9)->received_count(), 1u);
}

TEST(Reassembler, JoinsFragmentsInIndexOrderWhateverTheArrivalOrder) {
    Reassembler reassembler;
    EXPECT_FALSE(reassembler.process(fragment_header(3, 3, 2), Bytes{0x20, 0x21}));
    EXPECT_FALSE(reassembler.process(fragment_header(3, 3, 0), Bytes{0x00}));
    // Index order sets the layout (0, then 1, then 2), giving six bytes, and the finished entry is
    // removed.
    EXPECT_EQ(reassembler.process(fragment_header(3, 3, 1), Bytes{0x10, 0x11, 0x12}),
              (Bytes{0x00, 0x10, 0x11, 0x12, 0x20, 0x21}));
    EXPECT_FALSE(reassembler.contains(3));
}

TEST(Reassembler, IgnoresRepeatedAndOutOfRangeIndexes) {
    Reassembler reassembler;
    EXPECT_FALSE(reassembler.process(fragment_header(3, 2, 0), Bytes{1}));
    EXPECT_FALSE(reassembler.process(fragment_header(3, 2, 0), Bytes{9}));  // repeated
    // Index 2 with a count of 2 is out of range, like a repeat of index 0; neither is stored, so
    // one fragment is counted.
    EXPECT_FALSE(reassembler.process(fragment_header(3, 2, 2), Bytes{9}));  // index == count
    EXPECT_EQ(reassembler.find(3)->received_count(), 1u);
    EXPECT_EQ(reassembler.process(fragment_header(3, 2, 1), Bytes{2}), (Bytes{1, 2}));
}

TEST(Reassembler, ChangedCountRestartsTheMessageWithAWarning) {
    LogCapture log(log::send());
    Reassembler reassembler;
    EXPECT_FALSE(reassembler.process(fragment_header(42, 3, 0), Bytes{1}));
    // Count 2 differs from the 3 recorded for sequence 42, so the entry is discarded and restarted
    // with count 2 before index 1 is stored.
    EXPECT_FALSE(reassembler.process(fragment_header(42, 2, 1), Bytes{2}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "warning|Fragment count mismatch for Seq 42: expected 3, got 2. "
                               "Resetting reassembler."});
    EXPECT_EQ(reassembler.find(42)->expected_count, 2);
    // Index 0 of the old count is gone: the message needs it again.
    EXPECT_EQ(reassembler.process(fragment_header(42, 2, 0), Bytes{3}), (Bytes{3, 2}));
}

TEST(Reassembler, ZeroCountLeavesAnEntryThatNeverCompletes) {
    Reassembler reassembler;
    // With count 0 no index is in range, so nothing is stored, yet an entry for sequence 5 still
    // exists.
    EXPECT_FALSE(reassembler.process(fragment_header(5, 0, 0), Bytes{1}));
    ASSERT_TRUE(reassembler.contains(5));
    EXPECT_EQ(reassembler.find(5)->received_count(), 0u);
}

TEST(Reassembler, StoresOnlyWhatArrivedWhateverTheDeclaredCount) {
    Reassembler reassembler;
    // Slots grow with arrivals, not with the declared count: one fragment under a count of 65535
    // leaves a single slot.
    EXPECT_FALSE(reassembler.process(fragment_header(8, 65535, 65534), Bytes{7}));
    const PartialMessage* message = reassembler.find(8);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->expected_count, 65535);
    EXPECT_EQ(message->slots.size(), 1u);
}

}  // namespace
}  // namespace korvane::session
