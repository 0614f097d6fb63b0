// Ordered delivery, the session's reactions and the events of the message loop.
#include <gtest/gtest.h>

#include <chrono>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// Each test scripts datagrams from kServer onto a fake wire and drives the session's message loop
// on a manual clock.
struct LoopFixture : ::testing::Test {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Session session = scripted_session(wire);
    asio::io_context ctx;

    LoopFixture() { session.set_clock(clock); }

    void script(Bytes datagram) { wire->incoming.emplace_back(std::move(datagram), kServer); }
    void script_packet(std::uint32_t sequence, std::uint32_t flags = 0, Bytes body = {}) {
        script(server_packet(header_of(sequence, flags), body));
    }
    // Runs one recv_message to completion; it returns when it has events, hits an error, or finds
    // the wire empty.
    Result<std::vector<SessionEvent>> receive() { return block_on(ctx, session.recv_message()); }
    // Sends whatever is queued in the control queue. In these tests it yields true when an
    // acknowledgement or reply was pending.
    Result<bool> flush() { return block_on(ctx, session.flush_pending_control_packets()); }

    // The sequence lists of every retransmit request sent so far.
    std::vector<std::vector<std::uint32_t>> requests() const {
        std::vector<std::vector<std::uint32_t>> out;
        for (const auto& [destination, datagram] : wire->sent) {
            std::size_t pos = 0;
            const PacketHeader header = PacketHeader::unpack(datagram, pos).value();
            if (!(header.flags & pf::REQUEST_RETRANSMIT)) continue;
            std::vector<std::uint32_t> list;
            const ByteView body = body_of(datagram);
            for (std::size_t i = 1; i <= load_u32(body.data()); ++i) {
                list.push_back(load_u32(body.data() + 4 * i));
            }
            out.push_back(list);
        }
        return out;
    }
};

std::vector<SessionEvent> messages(std::initializer_list<Bytes> datas) {
    std::vector<SessionEvent> events;
    for (const Bytes& data : datas) events.push_back({SessionEvent::Message{data}});
    return events;
}

// Eight zero bytes of time sync give TimeSync{0.0}. Packet 2 becomes the ordered position, and its
// acknowledgement is only queued until flush sends it with 2 at the start of the body.
TEST_F(LoopFixture, TheFirstServerPacketIsNumberedTwo) {
    script_packet(2, pf::TIME_SYNC, Bytes(8, 0));
    const auto events = receive();
    ASSERT_TRUE(events);
    EXPECT_EQ(*events, std::vector<SessionEvent>{{SessionEvent::TimeSync{0.0}}});
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 2u);
    EXPECT_TRUE(SessionPeer::has_server_sequence(session));
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(flush(), true);  // the acknowledgement of 2
    EXPECT_EQ(wire->sent_headers().at(0).flags, pf::ACK_SEQUENCE);
    EXPECT_EQ(body_of(wire->sent.at(0).second)[0], 2);
}

// 0xFFFFFFFF + 1 wraps to 0, so sequence 0 is the next in order here.
TEST_F(LoopFixture, SequenceZeroFollowsTheWrap) {
    SessionPeer::last_server_sequence(session) = 0xFFFFFFFF;
    SessionPeer::has_server_sequence(session) = true;
    script(single_fragment_packet(0, Bytes{0xAA, 0xBB, 0xCC}));
    const auto events = receive();
    ASSERT_TRUE(events);
    EXPECT_EQ(*events, messages({{0xAA, 0xBB, 0xCC}}));
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 0u);
}

// Packet 4 arrives before 2. It is held, and the gap 2 and 3 is requested in a packet carrying
// sequence 4, sent to kServer.
TEST_F(LoopFixture, PacketsAheadOfOrderWaitForTheGapToClose) {
    SessionPeer::next_client_sequence(session) = 5;
    script(single_fragment_packet(4, Bytes{4}));
    script(single_fragment_packet(2, Bytes{2}));
    ASSERT_EQ(receive().value(), messages({{2}}));
    // 4 was held and 2 and 3 requested before 2 arrived.
    EXPECT_EQ(requests(), (std::vector<std::vector<std::uint32_t>>{{2, 3}}));
    const PacketHeader request = wire->sent_headers().at(0);
    EXPECT_EQ(request.flags, pf::REQUEST_RETRANSMIT);
    EXPECT_EQ(request.sequence, 4u);
    EXPECT_EQ(wire->sent.at(0).first, kServer);

    script(single_fragment_packet(3, Bytes{3}));
    ASSERT_EQ(receive().value(), messages({{3}}));
    // Packet 4 comes out of the hold once 3 closes the gap, with no read from the wire.
    ASSERT_EQ(receive().value(), messages({{4}}));  // from the buffer: nothing left on the wire
    EXPECT_TRUE(SessionPeer::out_of_order_packets(session).empty());
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 4u);
}

// Packet 4 triggers a request for {2, 3}. Exactly 1 s later, packet 6 is held but no new request
// goes out. 1 ns after that, packet 8 brings a request listing every gap so far, {2, 3, 5, 7}.
// Three packets stay held.
TEST_F(LoopFixture, RetransmitRequestsAreThrottledToOneASecond) {
    script_packet(4);
    EXPECT_FALSE(receive());  // held, request queued, then the wire runs dry
    clock->advance(1s);
    script_packet(6);
    EXPECT_FALSE(receive());  // exactly one second later: no new request
    clock->advance(1ns);
    script_packet(8);
    const auto last = receive();
    ASSERT_FALSE(last);
    EXPECT_EQ(last.error().message, "Empty");
    EXPECT_EQ(requests(), (std::vector<std::vector<std::uint32_t>>{{2, 3}, {2, 3, 5, 7}}));
    EXPECT_EQ(SessionPeer::out_of_order_packets(session).size(), 3u);
}

// Packet 7 equals the last ordered sequence, so it is dropped as a repeat. Its acknowledgement of
// 6 is still applied and drops cached 5. Packet 8 is then accepted.
TEST_F(LoopFixture, StalePacketsAreDroppedButTheirAcknowledgementStillCounts) {
    SessionPeer::next_client_sequence(session) = 10;
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(5, 0), Bytes{1})));
    SessionPeer::last_server_sequence(session) = 7;
    LogCapture log(log::receive(), spdlog::level::debug);
    script_packet(7, pf::ACK_SEQUENCE | pf::TIME_SYNC, concat({u32_bytes(6), Bytes(8, 0)}));
    script_packet(8, pf::TIME_SYNC, Bytes(8, 0));
    ASSERT_TRUE(receive());
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 8u);
    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(5));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"debug|Server packet 7 received again; last "
                                                    "ordered sequence is 7"});
    EXPECT_EQ(SessionPeer::pending_control_packets(session).size(), 1u);  // only 8's ack
}

// Packet 3 lies below 50, yet with only an acknowledgement it is delivered with no events. Packet
// 0 is delivered as a time sync. Neither changes the ordered position or queues an
// acknowledgement.
TEST_F(LoopFixture, UnorderedPacketsAreDeliveredAtOnceWithoutAcknowledgement) {
    SessionPeer::last_server_sequence(session) = 50;
    script_packet(3, pf::ACK_SEQUENCE, u32_bytes(1));  // a bare acknowledgement
    script_packet(0, pf::TIME_SYNC, Bytes(8, 0));      // unsequenced, no fragments
    EXPECT_EQ(receive().value(), std::vector<SessionEvent>{});
    EXPECT_EQ(receive().value(), std::vector<SessionEvent>{{SessionEvent::TimeSync{0.0}}});
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 50u);
    EXPECT_FALSE(SessionPeer::has_server_sequence(session));
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
}

// Packet 7 both acknowledges client 6 and carries a message. The message is delivered and cached 5
// dropped, and packet 7 is still acknowledged with 7 little-endian in the body.
TEST_F(LoopFixture, AnOrderedPacketIsAcknowledgedEvenWhenItAcknowledgesUs) {
    SessionPeer::next_client_sequence(session) = 10;
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(5, 0), Bytes{1})));
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(6, 0), Bytes{1})));
    SessionPeer::last_server_sequence(session) = 6;
    SessionPeer::has_server_sequence(session) = true;
    script_packet(7, pf::ACK_SEQUENCE | pf::BLOB_FRAGMENTS,
                  concat({u32_bytes(6), fragment(1, 1, 0, Bytes{0xAA, 0xBB, 0xCC})}));
    ASSERT_EQ(receive().value(), messages({{0xAA, 0xBB, 0xCC}}));
    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(5));
    EXPECT_EQ(flush(), true);
    const auto [destination, ack] = wire->sent.back();
    EXPECT_EQ(destination, kServer);
    EXPECT_EQ(wire->sent_headers().back().flags, pf::ACK_SEQUENCE);
    EXPECT_EQ(hex_list(body_of(ack)), "[07, 00, 00, 00]");
}

// With a C2S stream installed, the reply carries ENCRYPTED_CHECKSUM. It copies the request's
// sequence 5 and id 12 and is due immediately, behind the acknowledgement.
TEST_F(LoopFixture, AnEchoRequestIsAnsweredButTheAnswerIsNeverCached) {
    SessionPeer::c2s_isaac(session).emplace(3);
    SessionPeer::next_client_sequence(session) = 10;
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(5, 0), Bytes{0x55})));
    const Bytes client_packet_five = wire->sent.at(0).second;
    PacketHeader request = header_of(5, pf::ECHO_REQUEST);
    request.id = 12;
    SessionPeer::last_server_sequence(session) = 4;
    script(server_packet(request, from_hex("EFBEADDE").value()));
    ASSERT_TRUE(receive());

    auto& queue = SessionPeer::pending_control_packets(session);
    ASSERT_EQ(queue.size(), 2u);  // the acknowledgement, then the echo reply
    EXPECT_EQ(queue[1].due_at, clock->now());
    EXPECT_EQ(queue[1].destination, kServer);
    EXPECT_EQ(flush(), true);
    const PacketHeader reply = wire->sent_headers().back();
    EXPECT_EQ(reply.sequence, 5u);
    EXPECT_EQ(reply.id, 12);
    EXPECT_EQ(reply.flags, pf::ECHO_RESPONSE | pf::ACK_SEQUENCE | pf::ENCRYPTED_CHECKSUM);
    // Acknowledgement of 5, then the request's value and four zero bytes.
    EXPECT_EQ(hex_list(body_of(wire->sent.back().second)),
              "[05, 00, 00, 00, EF, BE, AD, DE, 00, 00, 00, 00]");
    // Client packet 5 is still the one that a retransmit request would resend.
    EXPECT_EQ(SessionPeer::cached_packets(session).find(5)->bytes, client_packet_five);
}

// The 2.5 written as the time sync section comes out first, then one message per fragment in body
// order.
TEST_F(LoopFixture, EventsComeInSectionThenFragmentOrder) {
    SessionPeer::last_server_sequence(session) = 1;
    Bytes body;
    put_f64(body, 2.5);
    put_bytes(body, fragment(1, 1, 0, Bytes{1}));
    put_bytes(body, fragment(2, 1, 0, Bytes{2, 2}));
    script_packet(2, pf::TIME_SYNC | pf::BLOB_FRAGMENTS, body);
    std::vector<SessionEvent> expected{{SessionEvent::TimeSync{2.5}}};
    for (const SessionEvent& message : messages({{1}, {2, 2}})) expected.push_back(message);
    EXPECT_EQ(receive().value(), expected);
}

// Part 1 of message 77 arrives first and yields no events. Part 0 completes it, and the data is
// joined in part order.
TEST_F(LoopFixture, MessagesAreReassembledAcrossPackets) {
    script_packet(2, pf::BLOB_FRAGMENTS, fragment(77, 2, 1, Bytes{3, 4}));
    script_packet(3, pf::BLOB_FRAGMENTS, fragment(77, 2, 0, Bytes{1, 2}));
    EXPECT_EQ(receive().value(), std::vector<SessionEvent>{});
    EXPECT_EQ(receive().value(), messages({{1, 2, 3, 4}}));
}

// The second fragment claims 100 data bytes but keeps only 5. The first fragment is still
// delivered and the walk stops there.
TEST_F(LoopFixture, AFragmentClaimingMoreThanTheBodyEndsTheWalk) {
    Bytes body = concat({fragment(1, 1, 0, Bytes{1}), fragment(2, 1, 0, Bytes(100, 2))});
    body.resize(body.size() - 95);  // the second claims 100 data bytes, 5 are there
    script_packet(2, pf::BLOB_FRAGMENTS, body);
    EXPECT_EQ(receive().value(), messages({{1}}));
}

// Flipping byte 8 breaks the checksum. The bad copy of 2 is dropped without an error, and the
// following good copy is delivered.
TEST_F(LoopFixture, PacketsWithABadChecksumAreDroppedAndTheWaitGoesOn) {
    Bytes bad = single_fragment_packet(2, Bytes{9});
    bad[8] ^= 1;
    script(bad);
    script(single_fragment_packet(2, Bytes{2}));
    EXPECT_EQ(receive().value(), messages({{2}}));
}

// Packet 260 is 258 past the expected 2. It is held for later, but the call fails with an error
// and sends no retransmit request.
TEST_F(LoopFixture, APacketFarAheadIsHeldAndEndsTheCallWithAnError) {
    script_packet(260);  // 258 past the expected 2
    const auto events = receive();
    ASSERT_FALSE(events);
    EXPECT_EQ(events.error().message,
              "Abnormal server packet sequence received: expected around 2, got 260");
    EXPECT_TRUE(SessionPeer::out_of_order_packets(session).contains(260));
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace korvane::session
