// Construction and the inert transport.
#include <gtest/gtest.h>

#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace testing_support;

// new_test talks to kServer, has no keystreams and no activation address, numbers both directions
// from 1, and has seen no server sequence yet.
TEST(SessionConstruction, NewTestStartsFromTheInitialState) {
    Session session = Session::new_test();
    EXPECT_EQ(SessionPeer::server_addr(session), kServer);
    EXPECT_EQ(SessionPeer::expected_source(session), kServer);
    EXPECT_FALSE(SessionPeer::activation_addr(session));
    EXPECT_FALSE(SessionPeer::c2s_isaac(session));
    EXPECT_FALSE(SessionPeer::s2c_isaac(session));
    EXPECT_EQ(SessionPeer::next_client_sequence(session), 1u);
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 1u);
    EXPECT_FALSE(SessionPeer::has_server_sequence(session));
    EXPECT_FALSE(SessionPeer::last_retransmit_request_at(session));
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
    EXPECT_TRUE(SessionPeer::cached_packets(session).empty());
    EXPECT_TRUE(SessionPeer::out_of_order_packets(session).empty());
    EXPECT_TRUE(SessionPeer::fragment_buffers(session).empty());
    EXPECT_FALSE(SessionPeer::capture(session));
    EXPECT_EQ(SessionPeer::cookie(session), 0u);
    EXPECT_EQ(SessionPeer::client_id(session), 0);
    EXPECT_EQ(SessionPeer::bytes_sent(session), 0u);
    EXPECT_EQ(SessionPeer::bytes_received(session), 0u);
    // Both timestamps start out equal.
    EXPECT_EQ(SessionPeer::last_receive_at(session), SessionPeer::last_send_at(session));
}

// Unlike new_test, client numbering starts at 0, and the given endpoint, here IPv6, becomes both
// the server and the expected source.
TEST(SessionConstruction, NewWithTransportStartsClientNumberingAtZero) {
    const Endpoint v6 = endpoint("::1", 7000);
    Session session = Session::new_with_transport(std::make_unique<MockTransport>(), v6);
    EXPECT_EQ(SessionPeer::next_client_sequence(session), 0u);
    EXPECT_EQ(SessionPeer::server_addr(session), v6);
    EXPECT_EQ(SessionPeer::expected_source(session), v6);
}

// The mock reports zero bytes sent and fails every receive with the message "Mock transport".
TEST(MockTransport, SendsIntoNowhereAndNeverReceives) {
    asio::io_context ctx;
    MockTransport mock;
    const Bytes datagram(24, 1);
    EXPECT_EQ(block_on(ctx, mock.send_to(datagram, kServer)), 0u);
    Bytes buffer(64);
    const auto received = block_on(ctx, mock.recv_from(buffer));
    ASSERT_FALSE(received);
    EXPECT_EQ(received.error().message, "Mock transport");
}

// recv_message returns that transport error to the caller with the same message.
TEST(SessionConstruction, ReceivingOverTheMockTransportFails) {
    asio::io_context ctx;
    Session session = Session::new_test();
    const auto events = block_on(ctx, session.recv_message());
    ASSERT_FALSE(events);
    EXPECT_EQ(events.error().message, "Mock transport");
}

}  // namespace
}  // namespace korvane::session
