// Retransmission in both directions.
#include <gtest/gtest.h>

#include <chrono>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// Each test gets a session over a scripted wire with a manual clock, and the next client sequence
// set to 20.
struct ReliabilityFixture : ::testing::Test {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Session session = scripted_session(wire);
    asio::io_context ctx;

    ReliabilityFixture() {
        session.set_clock(clock);
        SessionPeer::next_client_sequence(session) = 20;
    }
    // Runs one flush of the control-packet queue to completion; it yields true when due entries
    // were sent and false when none were due.
    Result<bool> flush() { return block_on(ctx, session.flush_pending_control_packets()); }
    // Sends client data packet `sequence` and returns the datagram as it went out.
    Bytes send(std::uint32_t sequence, Bytes payload = {0xAA, 0xBB, 0xCC, 0xDD}) {
        PacketHeader header = header_of(sequence, pf::BLOB_FRAGMENTS);
        header.id = SessionPeer::client_id(session);
        EXPECT_TRUE(block_on(ctx, session.send_packet(header, payload)));
        return wire->sent.back().second;
    }
};

// Builds count consecutive sequences from `from`, wrapping past 0xFFFFFFFF through unsigned
// arithmetic; iota(2, 3) gives 2, 3, 4.
std::vector<std::uint32_t> iota(std::uint32_t from, std::size_t count) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(from + static_cast<std::uint32_t>(i));
    return out;
}

// A list section is a u32 count followed by u32 sequence numbers; declared may differ from the
// entries given, so malformed lists can be built.
Bytes list_section(const std::vector<std::uint32_t>& sequences, std::size_t declared) {
    Bytes out = u32_bytes(static_cast<std::uint32_t>(declared));
    for (const std::uint32_t sequence : sequences) put_u32(out, sequence);
    return out;
}

// read_sequence_list yields a list only when the flags include list_flag, the count is at most 115
// and every declared number is present. When both flags are set, the refusal list follows the
// request list, so the J case steps over 5 and 6 and reads {9}. ACK_SEQUENCE is not a list flag
// and yields nothing.
TEST_F(ReliabilityFixture, SequenceListsAreReadOnlyWhenWhole) {
    constexpr auto R = pf::REQUEST_RETRANSMIT;
    constexpr auto J = pf::REJECT_RETRANSMIT;
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint32_t list_flag;
        Bytes body;
        std::optional<std::vector<std::uint32_t>> list;
    };
    const Case cases[] = {
        {"115 numbers", R, R, list_section(iota(1, 115), 115), iota(1, 115)},
        {"116 claimed", R, R, u32_bytes(116), std::nullopt},
        {"116 present", R, R, list_section(iota(1, 116), 116), std::nullopt},
        {"empty list", R, R, u32_bytes(0), std::vector<std::uint32_t>{}},
        {"numbers missing", R, R, list_section({5}, 2), std::nullopt},
        {"count cut short", R, R, Bytes{1, 0}, std::nullopt},
        {"flag not set", 0, R, list_section({5}, 1), std::nullopt},
        {"refusals after requests", R | J, J,
         concat({list_section({5, 6}, 2), list_section({9}, 1)}), std::vector<std::uint32_t>{9}},
        {"not a list flag", pf::ACK_SEQUENCE, pf::ACK_SEQUENCE, list_section({5}, 1), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session.read_sequence_list(c.body, c.flags, c.list_flag), c.list) << c.name;
    }
}

// Resending 9 reuses the cached body and sequence, adds RETRANSMISSION to the flags and recomputes
// the checksum as header hash plus payload hash. The cache keeps the bytes as first sent.
TEST_F(ReliabilityFixture, APlainCachedPacketIsResentWithAFreshChecksum) {
    SessionPeer::client_id(session) = 7;
    const Bytes first = send(9);
    session.retransmit_sequences(std::vector<std::uint32_t>{9});
    EXPECT_EQ(flush(), true);

    ASSERT_EQ(wire->sent.size(), 2u);
    const auto [destination, again] = wire->sent[1];
    EXPECT_EQ(destination, kServer);
    const PacketHeader original = wire->sent_headers()[0];
    const PacketHeader resent = wire->sent_headers()[1];
    EXPECT_EQ(resent.sequence, original.sequence);
    EXPECT_EQ(resent.id, 7);
    EXPECT_EQ(resent.flags, original.flags | pf::RETRANSMISSION);
    EXPECT_EQ(resent.checksum,
              resent.calculate_checksum() +
                  Session::calculate_payload_hash(resent.flags, body_of(again)).value());
    EXPECT_EQ(hex_list(body_of(again)), hex_list(body_of(first)));
    EXPECT_EQ(SessionPeer::cached_packets(session).find(9)->bytes, first);  // stays as first sent
}

// With a client ISAAC stream and a known server sequence, the first send carries ACK_SEQUENCE and
// ENCRYPTED_CHECKSUM. The resent checksum differs from the original only by the change in header
// hash, so the masked payload part is carried over unchanged and the key stream does not advance.
TEST_F(ReliabilityFixture, AMaskedCachedPacketKeepsItsMaskedHalf) {
    SessionPeer::c2s_isaac(session).emplace(11);
    SessionPeer::has_server_sequence(session) = true;
    SessionPeer::last_server_sequence(session) = 42;
    send(9);
    const std::uint32_t key_after_send = SessionPeer::c2s_isaac(session)->current_key();
    session.retransmit_sequences(std::vector<std::uint32_t>{9});
    EXPECT_EQ(flush(), true);

    const PacketHeader original = wire->sent_headers()[0];
    const PacketHeader resent = wire->sent_headers()[1];
    EXPECT_EQ(original.flags, pf::BLOB_FRAGMENTS | pf::ACK_SEQUENCE | pf::ENCRYPTED_CHECKSUM);
    EXPECT_EQ(resent.flags, original.flags | pf::RETRANSMISSION);
    PacketHeader as_first = resent;
    as_first.flags = original.flags;
    EXPECT_EQ(resent.checksum - original.checksum,
              resent.calculate_checksum() - as_first.calculate_checksum());
    EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(), key_after_send);
}

// A server REQUEST_RETRANSMIT listing 9 only queues the resend. It goes out at the next flush with
// sequence 9 and RETRANSMISSION added.
TEST_F(ReliabilityFixture, AServerRequestResendsTheCachedPacketOnTheNextFlush) {
    send(9);
    PacketHeader request = header_of(12, pf::REQUEST_RETRANSMIT);
    wire->incoming.emplace_back(server_packet(request, list_section({9}, 1)), kServer);
    Bytes buffer(1024);
    ASSERT_TRUE(block_on(ctx, session.recv_packet(buffer)));
    EXPECT_EQ(flush(), true);
    ASSERT_EQ(wire->sent.size(), 2u);
    EXPECT_EQ(wire->sent_headers()[1].flags, pf::BLOB_FRAGMENTS | pf::RETRANSMISSION);
    EXPECT_EQ(wire->sent_headers()[1].sequence, 9u);
}

// last is the last in-order server sequence and arrived is the one just received. The request
// lists each sequence strictly between them that is not held out of order, capped at 115. For last
// 1 and arrived 259, the 257 numbers 2 through 258 are cut to 2 through 116.
TEST_F(ReliabilityFixture, RequestsListTheMissingServerPacketsWithinTheWindow) {
    struct Case {
        const char* name;
        std::uint32_t last;
        std::uint32_t arrived;
        std::vector<std::uint32_t> held;
        std::vector<std::uint32_t> list;
    };
    const Case cases[] = {
        {"one missing", 1, 3, {}, {2}},
        {"across the wrap", 0xFFFFFFFF, 1, {}, {0}},
        {"skips held packets", 10, 14, {12}, {11, 13}},
        {"257 past: cut at 115", 1, 259, {}, iota(2, 115)},
    };
    for (const Case& c : cases) {
        Session s = scripted_session(wire);
        s.set_clock(clock);
        SessionPeer::last_server_sequence(s) = c.last;
        for (const std::uint32_t sequence : c.held) {
            SessionPeer::out_of_order_packets(s).insert({header_of(sequence, 0), {}});
        }
        // Each request stamps the clock's time as the last request time. It queues one deferred
        // cleartext packet to the server, marked to take the latest client sequence when flushed.
        ASSERT_TRUE(s.send_request_retransmit(c.arrived)) << c.name;
        EXPECT_EQ(SessionPeer::last_retransmit_request_at(s), clock->now()) << c.name;
        const auto& queued = SessionPeer::pending_control_packets(s);
        ASSERT_EQ(queued.size(), 1u) << c.name;
        const auto& deferred = std::get<PendingControlPacket::Deferred>(queued[0].packet);
        EXPECT_EQ(deferred.payload, list_section(c.list, c.list.size())) << c.name;
        EXPECT_EQ(deferred.header.flags, pf::REQUEST_RETRANSMIT) << c.name;
        EXPECT_TRUE(deferred.use_latest_client_sequence) << c.name;
        EXPECT_EQ(queued[0].destination, kServer) << c.name;
    }
}

// With last 10, arrival 11 leaves nothing missing, 10 and 5 are not ahead, and 269 is 259 ahead,
// while the earlier case at 258 passed. Each is refused with the same message, and nothing is
// queued or stamped.
TEST_F(ReliabilityFixture, RequestsOutsideTheWindowAreErrors) {
    SessionPeer::last_server_sequence(session) = 10;
    for (const std::uint32_t arrived : {11u, 269u, 10u, 5u}) {
        const auto requested = session.send_request_retransmit(arrived);
        ASSERT_FALSE(requested) << arrived;
        EXPECT_EQ(
            requested.error().message,
            fmt::format("Abnormal server packet sequence received: expected around 11, got {}",
                        arrived));
    }
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
    EXPECT_FALSE(SessionPeer::last_retransmit_request_at(session));
}

// The request is built when asked for but stamped at flush: moving the next client sequence to 31
// gives it 30, one below. The payload reads count 2, then 11 and 13, as little-endian u32s.
TEST_F(ReliabilityFixture, ARequestLeavesStampedWithTheLatestClientSequence) {
    SessionPeer::client_id(session) = 0x0102;
    SessionPeer::last_server_sequence(session) = 10;
    SessionPeer::out_of_order_packets(session).insert({header_of(12, 0), {}});
    LogCapture log(log::reliability(), spdlog::level::debug);
    ASSERT_TRUE(session.send_request_retransmit(14));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"debug|Requesting retransmit of S2C packets [11, 13]"});
    SessionPeer::next_client_sequence(session) = 31;
    EXPECT_EQ(flush(), true);
    const PacketHeader header = wire->sent_headers().at(0);
    EXPECT_EQ(header.sequence, 30u);
    EXPECT_EQ(header.flags, pf::REQUEST_RETRANSMIT);
    EXPECT_EQ(header.id, 0x0102);
    EXPECT_EQ(hex_list(body_of(wire->sent[0].second)),
              "[02, 00, 00, 00, 0B, 00, 00, 00, 0D, 00, 00, 00]");
    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(30));  // requests are never cached
}

}  // namespace
}  // namespace korvane::session
