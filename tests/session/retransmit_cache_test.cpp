/*
 * Tests the cache of sent client packets kept for resending. The cases cover which offers are
 * admitted, that the first copy and destination of a sequence win, that the lowest sequences are
 * evicted beyond kCapacity, and that an acknowledgement drops lower sequences.
 */
#include "korvane/session/retransmit_cache.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace testing_support;

// Lists cached sequences in iteration order, which the acknowledgement cases show to be ascending.
std::vector<std::uint32_t> keys(const RetransmitCache& cache) {
    std::vector<std::uint32_t> out;
    for (const auto& [sequence, packet] : cache) out.push_back(sequence);
    return out;
}

void offer(RetransmitCache& cache, std::uint32_t sequence, std::uint32_t flags = 0,
           Bytes bytes = Bytes(24, 0xAB)) {
    cache.offer(header_of(sequence, flags), bytes, kServer);
}

TEST(RetransmitCache, OnlyEligiblePacketsEnter) {
    struct Case {
        std::uint32_t sequence;
        std::uint32_t flags;
        bool cached;
    };
    // Sequences 0 and 1 and REQUEST_RETRANSMIT packets stay out. BLOB_FRAGMENTS is refused at 1
    // but taken at 2, so the flags alone don't decide.
    const Case cases[] = {
        {0, 0, false},
        {1, pf::BLOB_FRAGMENTS, false},
        {2, pf::BLOB_FRAGMENTS, true},
        {7, pf::REQUEST_RETRANSMIT, false},
        {8, pf::ACK_SEQUENCE, true},
        {0xFFFFFFFF, 0, true},
    };
    for (const Case& c : cases) {
        RetransmitCache cache;
        offer(cache, c.sequence, c.flags);
        EXPECT_EQ(cache.contains(c.sequence), c.cached) << "sequence " << c.sequence;
    }
}

TEST(RetransmitCache, KeepsTheFirstCopyAndItsDestination) {
    RetransmitCache cache;
    cache.offer(header_of(5, 0), Bytes{1, 2, 3}, kServer);
    cache.offer(header_of(5, 0), Bytes{9, 9, 9}, kActivation);
    ASSERT_NE(cache.find(5), nullptr);
    EXPECT_EQ(cache.find(5)->bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(cache.find(5)->destination, kServer);
    EXPECT_EQ(cache.find(6), nullptr);
}

TEST(RetransmitCache, EvictsTheLowestSequencesBeyondCapacity) {
    RetransmitCache cache;
    // kCapacity is 512: sequences 2 through 513 fill the cache, and offering 1000 evicts 2, the
    // lowest.
    for (std::uint32_t sequence = 2; sequence < 2 + RetransmitCache::kCapacity; ++sequence) {
        offer(cache, sequence);
    }
    EXPECT_EQ(cache.size(), 512u);
    offer(cache, 1000);
    EXPECT_EQ(cache.size(), 512u);
    EXPECT_FALSE(cache.contains(2));
    EXPECT_TRUE(cache.contains(3));
    EXPECT_TRUE(cache.contains(1000));
}

TEST(RetransmitCache, AcknowledgementDropsEverythingStrictlyBelow) {
    struct Case {
        std::uint32_t ack;
        std::vector<std::uint32_t> left;
    };
    // Comparison is plain unsigned, not wrapped: ack 0 keeps everything, and ack 0xFFFFFFFF drops
    // 5 and 6 but keeps itself.
    const Case cases[] = {
        {6, {6, 0xFFFFFFFF}},
        {5, {5, 6, 0xFFFFFFFF}},
        {0, {5, 6, 0xFFFFFFFF}},
        {0xFFFFFFFF, {0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        RetransmitCache cache;
        for (const std::uint32_t sequence : {5u, 6u, 0xFFFFFFFFu}) offer(cache, sequence);
        cache.acknowledge(c.ack);
        EXPECT_EQ(keys(cache), c.left) << "ack " << c.ack;
    }
}

}  // namespace
}  // namespace korvane::session
