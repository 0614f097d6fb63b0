/*
 * Checks ControlPacketQueue. first_due walks the entries in push order and returns the index of
 * the first one whose due time is not after `now`. earliest_due takes the minimum over all
 * entries, remove keeps the order of the rest, and spare_buffer hands back the emptied storage of
 * a removed Deferred payload.
 */
#include "korvane/session/control_queue.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

const Instant t0 = std::chrono::steady_clock::now();

// The single payload byte tags the entry so that tests can tell entries apart after removals.
PendingControlPacket prebuilt(std::uint8_t tag, Instant due) {
    return {PendingControlPacket::Prebuilt{Bytes{tag}}, due, kServer};
}

std::uint8_t tag(const PendingControlPacket& p) {
    return std::get<PendingControlPacket::Prebuilt>(p.packet).bytes.at(0);
}

TEST(ControlPacketQueue, FirstDueIsInQueueOrderAndSkipsEntriesNotYetDue) {
    ControlPacketQueue queue;
    EXPECT_FALSE(queue.first_due(t0));
    EXPECT_FALSE(queue.earliest_due());
    queue.push(prebuilt(1, t0 + 200ms));
    queue.push(prebuilt(2, t0));
    queue.push(prebuilt(3, t0 - 1ms));

    // Entry 2 is due earlier, but entry 1 comes first in queue order and is due at t0 exactly.
    EXPECT_EQ(queue.first_due(t0), 1u);
    EXPECT_EQ(queue.first_due(t0 + 200ms), 0u);
    // At t0 - 2ms even entry 2 (t0 - 1ms) is still in the future.
    EXPECT_FALSE(queue.first_due(t0 - 2ms));
    EXPECT_EQ(queue.earliest_due(), t0 - 1ms);

    queue.remove(1);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(tag(queue[0]), 1);
    EXPECT_EQ(tag(queue[1]), 3);
}

TEST(ControlPacketQueue, ReusesThePayloadStorageOfRemovedEntries) {
    ControlPacketQueue queue;
    Bytes payload = queue.spare_buffer();
    put_u32(payload, 7);
    const std::uint8_t* storage = payload.data();
    queue.push({PendingControlPacket::Deferred{std::move(payload), {}, true}, t0, kServer});
    queue.remove(0);

    const Bytes reused = queue.spare_buffer();
    EXPECT_TRUE(reused.empty());
    // The same allocation comes back, cleared.
    EXPECT_EQ(reused.data(), storage);
    EXPECT_TRUE(queue.spare_buffer().empty());
}

}  // namespace
}  // namespace korvane::session
