// The handshake request, the connect response and the activation address.
#include <gtest/gtest.h>

#include <chrono>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;
using protocol::ConnectRequestData;
using protocol::crypto::Isaac;

// 123.5 is exactly representable, so the time can be compared with ==.
constexpr ConnectRequestData kRequest{123.5, 0x1122334455667788, 837, 0xA5A5A5A5, 0x5A5A5A5A};

// The request as the server sends it: sequence 0, CONNECT_REQUEST, the 32-byte record.
Bytes connect_request_packet(const ConnectRequestData& request) {
    Bytes body;
    put_f64(body, request.time);
    put_u64(body, request.cookie);
    put_u32(body, request.client_id);
    put_u32(body, request.server_seed);
    put_u32(body, request.client_seed);
    // 8 + 8 + 4 + 4 + 4 bytes plus this zero word fill the 32-byte record.
    put_u32(body, 0);
    return server_packet(header_of(0, pf::CONNECT_REQUEST), body);
}

struct HandshakeFixture : ::testing::Test {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Session session = scripted_session(wire);
    asio::io_context ctx;

    // The clock is installed before any handshake, so due times are measured on the manual clock.
    HandshakeFixture() { session.set_clock(clock); }
    // Returns true once a due packet has been sent and false when nothing was due.
    Result<bool> flush() { return block_on(ctx, session.flush_pending_control_packets()); }
};

TEST_F(HandshakeFixture, SeedsBothKeystreamsAndQueuesTheConnectResponse) {
    SessionPeer::has_server_sequence(session) = true;  // must not add an ack to the response
    const auto time = session.handle_handshake_request(kRequest);
    ASSERT_TRUE(time);
    EXPECT_EQ(*time, 123.5);
    EXPECT_EQ(SessionPeer::cookie(session), kRequest.cookie);
    EXPECT_EQ(SessionPeer::client_id(session), 837);
    // The connect response takes sequence 1.
    EXPECT_EQ(SessionPeer::next_client_sequence(session), 2u);
    // Equal to a freshly seeded stream, so no key has been consumed yet.
    EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(),
              Isaac(kRequest.client_seed).current_key());
    EXPECT_EQ(SessionPeer::s2c_isaac(session)->current_key(),
              Isaac(kRequest.server_seed).current_key());
    EXPECT_EQ(SessionPeer::activation_addr(session), kActivation);
    EXPECT_EQ(SessionPeer::expected_source(session), kServer);

    auto& queue = SessionPeer::pending_control_packets(session);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].destination, kActivation);
    // The response waits 200ms after the request.
    EXPECT_EQ(queue[0].due_at, clock->now() + 200ms);

    // 1ms short of due, nothing is sent; at exactly 200ms the packet goes out.
    clock->advance(199ms);
    EXPECT_EQ(flush(), false);
    clock->advance(1ms);
    EXPECT_EQ(flush(), true);
    ASSERT_EQ(wire->sent.size(), 1u);
    // It is sent to the activation address, not to the login server.
    EXPECT_EQ(wire->sent[0].first, kActivation);
    // Sequence 1, CONNECT_RESPONSE only, id 0, size 8, the cookie; checksum = header hash
    // 0xBAF970E6 + Hash32(cookie) 0x6690AACC, unmasked.
    EXPECT_EQ(hex_list(wire->sent[0].second), hex_list(from_hex("01000000"
                                                                "00000800"
                                                                "B21B8A21"
                                                                "0000"
                                                                "0000"
                                                                "0800"
                                                                "0000"
                                                                "8877665544332211")
                                                           .value()));
    // Building the response drew no key.
    EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(),
              Isaac(kRequest.client_seed).current_key());
    // The response is not kept for retransmission.
    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(1));
}

TEST_F(HandshakeFixture, ActivationPortIsTheLoginPortPlusOne) {
    // 65534 + 1 still fits in a 16-bit port.
    SessionPeer::server_addr(session) = endpoint("127.0.0.1", 65534);
    ASSERT_TRUE(session.handle_handshake_request(kRequest));
    EXPECT_EQ(SessionPeer::activation_addr(session), endpoint("127.0.0.1", 65535));

    auto v6 = asio::ip::make_address_v6("fe80::1");
    v6.scope_id(3);
    SessionPeer::server_addr(session) = Endpoint(v6, 9000);
    ASSERT_TRUE(session.handle_handshake_request(kRequest));
    EXPECT_EQ(SessionPeer::activation_addr(session), Endpoint(v6, 9001));
    // The link-local scope id carries over to the activation endpoint.
    EXPECT_EQ(SessionPeer::activation_addr(session)->address().to_v6().scope_id(), 3u);
}

TEST_F(HandshakeFixture, LoginPort65535HasNoActivationPort) {
    // 65535 + 1 does not fit in a 16-bit port.
    SessionPeer::server_addr(session) = endpoint("127.0.0.1", 65535);
    const auto time = session.handle_handshake_request(kRequest);
    ASSERT_FALSE(time);
    EXPECT_EQ(time.error().message, "server activation port overflow for 127.0.0.1:65535");
    // Everything before the port check has happened; nothing is queued.
    EXPECT_TRUE(SessionPeer::c2s_isaac(session));
    EXPECT_EQ(SessionPeer::cookie(session), kRequest.cookie);
    EXPECT_EQ(SessionPeer::next_client_sequence(session), 2u);
    EXPECT_FALSE(SessionPeer::activation_addr(session));
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
}

TEST_F(HandshakeFixture, ASecondRequestRestartsTheStreamsAndQueuesAnotherResponse) {
    ASSERT_TRUE(session.handle_handshake_request(kRequest));
    // A key is consumed and the sequence changed, so the next lines show that the second request
    // resets both.
    SessionPeer::c2s_isaac(session)->consume_key();
    SessionPeer::next_client_sequence(session) = 9;
    ASSERT_TRUE(session.handle_handshake_request(kRequest));
    EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(),
              Isaac(kRequest.client_seed).current_key());
    EXPECT_EQ(SessionPeer::next_client_sequence(session), 2u);
    // The first response is still queued alongside the new one.
    EXPECT_EQ(SessionPeer::pending_control_packets(session).size(), 2u);
}

TEST_F(HandshakeFixture, DebugLinesKeepTheSecretsOut) {
    LogCapture log(log::auth(), spdlog::level::debug);
    ASSERT_TRUE(session.handle_handshake_request(kRequest));
    PacketHeader header = header_of(0, pf::CONNECT_RESPONSE);
    // 837 is 0x0345, the NetID in the log line.
    header.id = 837;
    // A 4-byte body cannot hold the 8-byte cookie, so it is dropped without a log line.
    wire->incoming.emplace_back(server_packet(header, u32_bytes(1)),
                                kServer);  // too short: ignored
    wire->incoming.emplace_back(server_packet(header, from_hex("0102030405060708").value()),
                                kServer);
    // Each receive takes one datagram off the wire.
    ASSERT_TRUE(block_on(ctx, session.recv_message()));
    ASSERT_TRUE(block_on(ctx, session.recv_message()));
    // The cookie and both seeds are replaced by <redacted>, while time and client id stay
    // readable.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "debug|<<< Handshake Request (Incoming): ConnectRequestData { time: 123.5, "
                  "cookie: <redacted>, client_id: 837, server_seed: <redacted>, client_seed: "
                  "<redacted> }",
                  "debug|<<< Handshake Response: Cookie=<redacted> NetID=0345"}));
}

TEST_F(HandshakeFixture, TheMessageLoopAnswersARequestOnlyWhenTheResponseIsDue) {
    wire->incoming.emplace_back(connect_request_packet(kRequest), kServer);
    // A request yields a TimeSync event carrying the request time and queues the response without
    // sending it.
    const auto events = block_on(ctx, session.recv_message());
    ASSERT_TRUE(events);
    EXPECT_EQ(*events, std::vector<SessionEvent>{{SessionEvent::TimeSync{123.5}}});
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).size() == 1);

    // Backdating the due time lets flush send the response without advancing the clock.
    SessionPeer::pending_control_packets(session).front().due_at = clock->now() - 1ms;
    EXPECT_EQ(flush(), true);
    ASSERT_EQ(wire->sent.size(), 1u);
    const PacketHeader response = wire->sent_headers()[0];
    EXPECT_EQ(response.flags, pf::CONNECT_RESPONSE);
    EXPECT_EQ(response.sequence, 1u);
    EXPECT_EQ(response.id, 0);
    // The body is only the 8-byte cookie, and the id is still 0.
    EXPECT_EQ(response.size, 8);
}

TEST_F(HandshakeFixture, ARequestTooShortForTheRecordIsIgnored) {
    // 31 bytes is one short of the 32-byte record.
    wire->incoming.emplace_back(server_packet(header_of(0, pf::CONNECT_REQUEST), Bytes(31, 1)),
                                kServer);
    const auto events = block_on(ctx, session.recv_message());
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    // No keystream exists, so the handshake never ran.
    EXPECT_FALSE(SessionPeer::c2s_isaac(session));
}

TEST_F(HandshakeFixture, AnInboundConnectResponseSectionSetsCookieAndClientId) {
    // Behind an acknowledgement section, so the cookie lies at offset 4.
    PacketHeader header = header_of(0, pf::ACK_SEQUENCE | pf::CONNECT_RESPONSE);
    header.id = 837;
    // A 4-byte acknowledgement word, then the cookie bytes, little-endian for 0x1122334455667788.
    const Bytes body = concat({u32_bytes(1), from_hex("8877665544332211").value()});
    wire->incoming.emplace_back(server_packet(header, body), kServer);
    const auto events = block_on(ctx, session.recv_message());
    ASSERT_TRUE(events);
    // An inbound response updates state but raises no event.
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(SessionPeer::cookie(session), 0x1122334455667788u);
    EXPECT_EQ(SessionPeer::client_id(session), 837);
}

}  // namespace
}  // namespace korvane::session
