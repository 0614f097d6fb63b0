// Sending, the control-packet queue and its flush.
#include <gtest/gtest.h>

#include <chrono>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// A session over a scripted wire with a manual clock.
struct SendFixture : ::testing::Test {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Session session = scripted_session(wire);
    asio::io_context ctx;

    SendFixture() { session.set_clock(clock); }

    // Sends a BLOB_FRAGMENTS data packet; a 20-byte header plus four payload bytes makes a 24-byte
    // datagram.
    Result<void> send(std::uint32_t sequence, Bytes payload = {1, 2, 3, 4}) {
        PacketHeader header = header_of(sequence, pf::BLOB_FRAGMENTS);
        return block_on(ctx, session.send_packet(header, payload));
    }
    Result<bool> flush() { return block_on(ctx, session.flush_pending_control_packets()); }
    // Pushes a ready-made 20-byte datagram filled with tag, due at `due`, so entries can be told
    // apart by their first byte.
    void queue_prebuilt(std::uint8_t tag, Instant due) {
        SessionPeer::pending_control_packets(session).push(
            {PendingControlPacket::Prebuilt{Bytes(20, tag)}, due, kServer});
    }
};

TEST_F(SendFixture, SendPacketGoesToTheServerIsCountedAndCached) {
    // Advancing first makes the recorded send time differ from the clock's starting instant.
    clock->advance(5s);
    ASSERT_TRUE(send(7));
    ASSERT_EQ(wire->sent.size(), 1u);
    EXPECT_EQ(wire->sent[0].first, kServer);
    EXPECT_EQ(wire->sent[0].second.size(), 20u + 4u);
    EXPECT_EQ(SessionPeer::bytes_sent(session), 24u);
    EXPECT_EQ(SessionPeer::last_send_at(session), clock->now());
    ASSERT_TRUE(SessionPeer::cached_packets(session).contains(7));
    EXPECT_EQ(SessionPeer::cached_packets(session).find(7)->bytes, wire->sent[0].second);
}

// bytes_sent adds the datagram length, not the count the transport returns.
TEST_F(SendFixture, ATransportThatReportsZeroBytesStillCountsTheWholeDatagram) {
    SessionPeer::transport(session) = std::make_unique<MockTransport>();
    ASSERT_TRUE(send(7));
    EXPECT_EQ(SessionPeer::bytes_sent(session), 24u);
}

TEST_F(SendFixture, AFailedSendIsReportedAndNotCached) {
    wire->send_error = Error{"network unreachable"};
    const auto sent = send(7);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, "network unreachable");
    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(7));
    EXPECT_EQ(SessionPeer::bytes_sent(session), 24u);  // attempts count
}

TEST_F(SendFixture, APacketThatCannotBeBuiltIsNotSent) {
    // 65536 payload bytes don't fit the 16-bit size field, so building fails before any send,
    // cache entry or byte count.
    const auto sent = send(7, Bytes(65536, 0));
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, "packet payload too large: 65536 bytes exceeds u16::MAX");
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_EQ(SessionPeer::bytes_sent(session), 0u);
}

// A flush with nothing queued returns false. Entries due at or before now go out in queue order,
// while the one due 200 ms later waits for a later flush.
TEST_F(SendFixture, FlushSendsDueEntriesInQueueOrderAndLeavesTheOthers) {
    EXPECT_EQ(flush(), false);
    queue_prebuilt(1, clock->now() + 200ms);
    queue_prebuilt(2, clock->now());
    queue_prebuilt(3, clock->now() - 1ms);
    EXPECT_EQ(flush(), true);
    ASSERT_EQ(wire->sent.size(), 2u);
    EXPECT_EQ(wire->sent[0].second[0], 2);
    EXPECT_EQ(wire->sent[1].second[0], 3);
    EXPECT_EQ(SessionPeer::pending_control_packets(session).size(), 1u);

    EXPECT_EQ(flush(), false);
    clock->advance(200ms);
    EXPECT_EQ(flush(), true);
    ASSERT_EQ(wire->sent.size(), 3u);
    EXPECT_EQ(wire->sent[2].second[0], 1);
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
}

// sends_before_error = 1 lets entry 1 through and fails entry 2. The flush stops there and keeps 2
// and 3 queued, and the next flush resumes from 2.
TEST_F(SendFixture, AFailedFlushKeepsTheFailingEntryAndThoseBehindIt) {
    for (std::uint8_t tag = 1; tag <= 3; ++tag) queue_prebuilt(tag, clock->now());
    wire->send_error = Error{"no buffer space"};
    wire->sends_before_error = 1;
    const auto flushed = flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().message, "no buffer space");
    EXPECT_EQ(SessionPeer::pending_control_packets(session).size(), 2u);

    wire->send_error.reset();
    EXPECT_EQ(flush(), true);
    ASSERT_EQ(wire->sent.size(), 3u);
    EXPECT_EQ(wire->sent[1].second[0], 2);  // the failed entry is retried first
    EXPECT_EQ(wire->sent[2].second[0], 3);
}

// The ack is queued before client packet 2 is sent, yet it is stamped 2 when flushed, one below
// the next sequence 3.
TEST_F(SendFixture, AcknowledgementsTakeTheLatestClientSequenceWhenFlushed) {
    SessionPeer::next_client_sequence(session) = 2;
    SessionPeer::client_id(session) = 0x0123;
    ASSERT_TRUE(session.queue_ack(0x55));
    ASSERT_TRUE(send(SessionPeer::next_client_sequence(session)++, {}));
    EXPECT_EQ(flush(), true);

    ASSERT_EQ(wire->sent.size(), 2u);
    const auto [destination, ack] = wire->sent[1];
    EXPECT_EQ(destination, kServer);
    const PacketHeader header = wire->sent_headers()[1];
    EXPECT_EQ(header.sequence, 2u);
    EXPECT_EQ(header.flags, pf::ACK_SEQUENCE);
    EXPECT_EQ(header.id, 0x0123);
    EXPECT_EQ(header.size, 4);
    EXPECT_EQ(hex_list(body_of(ack)), "[55, 00, 00, 00]");
    // Cleartext: header hash plus the hash of the acknowledgement section (4 << 16 | 0x55).
    EXPECT_EQ(header.checksum, header.calculate_checksum() + 0x00040055u);
}

// With the next sequence at 0 the ack is stamped 0 rather than the wrapped value 0xFFFFFFFF.
TEST_F(SendFixture, AnAcknowledgementFlushedBeforeAnyClientPacketCarriesSequenceZero) {
    SessionPeer::next_client_sequence(session) = 0;
    ASSERT_TRUE(session.queue_ack(9));
    EXPECT_EQ(flush(), true);
    EXPECT_EQ(wire->sent_headers().at(0).sequence, 0u);
}

// Next sequence 6 stamps the ack as 5, and the flushed ack then sits in the retransmit cache under
// 5.
TEST_F(SendFixture, FlushedAcknowledgementsAreOfferedToTheCache) {
    SessionPeer::next_client_sequence(session) = 6;
    ASSERT_TRUE(session.queue_ack(9));
    EXPECT_EQ(flush(), true);
    EXPECT_TRUE(SessionPeer::cached_packets(session).contains(5));
}

// The size check runs when the deferred packet is queued, not at flush. 65535 bytes, the 16-bit
// maximum, is still accepted.
TEST_F(SendFixture, OversizedDeferredPayloadsAreRefusedBeforeQueueing) {
    const auto queued = session.queue_deferred_cleartext_control_packet(
        header_of(0, pf::REQUEST_RETRANSMIT), Bytes(65536, 0), kServer, clock->now(), true);
    ASSERT_FALSE(queued);
    EXPECT_EQ(queued.error().message, "packet payload too large: 65536 bytes exceeds u16::MAX");
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
    EXPECT_TRUE(session.queue_deferred_cleartext_control_packet(
        header_of(0, pf::REQUEST_RETRANSMIT), Bytes(65535, 0), kServer, clock->now(), false));
}

// Each outbound datagram is logged with its destination, decoded header fields and full hex dump,
// flags in hex; the little-endian bytes 23 01 read as ID=291. The one-byte datagram to the
// activation endpoint has no full header, and its fields print as zero.
TEST_F(SendFixture, EveryDatagramSentIsTracedWithItsHeaderAndBytes) {
    LogCapture log(log::send());
    const Bytes datagram = concat({u32_bytes(5), u32_bytes(0x4000), u32_bytes(0xBAF5B20F),
                                   Bytes{0x23, 0x01, 0, 0, 4, 0, 0, 0}, u32_bytes(6)});
    ASSERT_TRUE(block_on(ctx, session.send_raw_packet(kServer, datagram)));
    ASSERT_TRUE(block_on(ctx, session.send_raw_packet(kActivation, Bytes{0xAB})));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "trace|>>> Outbound to 127.0.0.1:9000: Seq=5 ID=291 Flags=4000 Size=24 Hex: "
                  "[05, 00, 00, 00, 00, 40, 00, 00, 0F, B2, F5, BA, 23, 01, 00, 00, 04, 00, 00, "
                  "00, 06, 00, 00, 00]",
                  "trace|>>> Outbound to 127.0.0.1:9001: Seq=0 ID=0 Flags=0 Size=1 Hex: [AB]"}));
}

}  // namespace
}  // namespace korvane::session
