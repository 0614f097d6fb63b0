// Scenarios that pin the handshake answer and the source addresses accepted around it.

#include "handshake_fixture.hpp"
#include "korvane/protocol/messages/game_message.hpp"
#include "scenario_support.hpp"
#include "scenarios.hpp"

namespace korvane::selfcheck {

// The activation address is the server port plus one (9000 gives 9001 in the scenarios below), so
// a server on port 65535 would need port 65536, and the request must fail with "activation port
// overflow".
void test_handshake_request_rejects_activation_port_overflow() {
    Session session = Session::new_test();
    Peer::server_addr(session) = parse_endpoint("127.0.0.1:65535");
    protocol::ConnectRequestData request = connect_request();
    request.time = 1.0;
    const Error err = expect_err(session.handle_handshake_request(request));
    KV_ASSERT(err.to_string().contains("activation port overflow"));
}

// Receiving a handshake request must only queue the response: recv yields the request time as a
// time-sync event and records the activation address 9001, but nothing is sent until a flush.
void test_handshake_response_is_scheduled_and_flushed_outside_recv() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const auto connect_request = selfcheck::connect_request();
        const ScriptedTransport sent_handle({build_connect_request_packet(connect_request)},
                                            server_endpoint());
        install(session, sent_handle);

        auto received = co_await session.recv_message();
        const auto events = expect_ok(std::move(received));
        KV_ASSERT_EQ(events.size(), 1u);
        KV_ASSERT(events[0].time_sync() && events[0].time_sync()->time == connect_request.time);
        KV_ASSERT_EQ(Peer::expected_source(session), server_endpoint());
        KV_ASSERT_EQ(Peer::activation_addr(session),
                     std::optional(parse_endpoint("127.0.0.1:9001")));
        // Exactly one control packet is pending, and the transport has recorded no sending yet.
        KV_ASSERT_EQ(Peer::pending_control_packets(session).size(), 1u);
        KV_ASSERT(sent_handle.sent_packets().empty());

        auto& pending = Peer::pending_control_packets(session);
        if (pending.empty()) abort_scenario("handshake response should be queued");
        // Moving the due time 1 ms into the past makes the flush send the response now, whatever
        // delay it was scheduled with.
        pending.front().due_at = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
        auto flushing = co_await session.flush_pending_control_packets();
        const bool flushed = expect_ok(std::move(flushing));
        KV_ASSERT(flushed);

        const auto sent = sent_handle.sent_packets();
        KV_ASSERT_EQ(sent.size(), 1u);
        const PacketHeader header = unpack_header(sent[0]);
        KV_ASSERT_EQ(header.flags, pf::CONNECT_RESPONSE);
        // The response is CONNECT_RESPONSE numbered 1 with id 0 and an 8-byte payload.
        KV_ASSERT_EQ(header.sequence, 1u);
        KV_ASSERT_EQ(header.id, 0u);
        KV_ASSERT_EQ(header.size, 8u);
    });
}

// A CONNECT_RESPONSE with id 837 and an 8-byte cookie body produces no event; the session takes
// the cookie from the body and its client id from the header id.
void test_connect_response_parses_cookie_from_optional_header_offset() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const auto fixture = connect_request();
        Bytes cookie;
        put_u64(cookie, fixture.cookie);
        install(session,
                ScriptedTransport({build_transport_packet(
                                      PacketHeader{.flags = pf::CONNECT_RESPONSE, .id = 837}, cookie)},
                                  server_endpoint()));

        auto received = co_await session.recv_message();
        const auto events = expect_ok(std::move(received));
        KV_ASSERT(events.empty());
        KV_ASSERT_EQ(Peer::cookie(session), fixture.cookie);
        KV_ASSERT_EQ(Peer::client_id(session), 837u);
    });
}

// After the handshake from port 9000, a packet from the activation port 9001 is accepted; it makes
// 9001 the expected source and clears the pending activation address.
void test_packets_from_activation_port_are_accepted_after_handshake_request() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        Bytes time;
        put_f64(time, 1.25);
        // Each scripted datagram has its own source endpoint, so the second one arrives from port
        // 9001.
        install(session,
                SequencedTransport({
                    {build_connect_request_packet(connect_request()), server_endpoint()},
                    {build_transport_packet(PacketHeader{.flags = pf::TIME_SYNC}, time),
                     parse_endpoint("127.0.0.1:9001")},
                }));

        auto first = co_await session.recv_message();
        const auto first_events = expect_ok(std::move(first));
        KV_ASSERT_EQ(first_events.size(), 1u);
        KV_ASSERT(first_events[0].time_sync() && first_events[0].time_sync()->time == 123.5);
        KV_ASSERT_EQ(Peer::expected_source(session), server_endpoint());
        KV_ASSERT_EQ(Peer::activation_addr(session),
                     std::optional(parse_endpoint("127.0.0.1:9001")));

        auto second = co_await session.recv_message();
        const auto second_events = expect_ok(std::move(second));
        KV_ASSERT_EQ(second_events.size(), 1u);
        KV_ASSERT(second_events[0].time_sync() && second_events[0].time_sync()->time == 1.25);
        KV_ASSERT_EQ(Peer::expected_source(session), parse_endpoint("127.0.0.1:9001"));
        KV_ASSERT_EQ(Peer::activation_addr(session), std::optional<Endpoint>());
    });
}

// Until a packet arrives from the activation port, packets from the login port are still accepted
// and change nothing: the expected source stays at the server and 9001 stays pending.
void test_packets_from_login_port_are_accepted_until_activation_port_is_confirmed() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        Bytes boot_payload;
        protocol::GameMessage{protocol::game_message::BootAccount{protocol::BootAccountData{
                                  " because the password entered for this account was not correct"}}}
            .pack(boot_payload);
        // Pins the packed message at 68 bytes so that the delivered message can be compared byte
        // for byte.
        KV_ASSERT_EQ(boot_payload.size(), 68u);
        install(session, SequencedTransport({
                             {build_connect_request_packet(connect_request()), server_endpoint()},
                             {build_single_fragment_packet(2, boot_payload), server_endpoint()},
                         }));

        auto first = co_await session.recv_message();
        const auto first_events = expect_ok(std::move(first));
        KV_ASSERT_EQ(first_events.size(), 1u);
        KV_ASSERT(first_events[0].time_sync() && first_events[0].time_sync()->time == 123.5);
        KV_ASSERT_EQ(Peer::activation_addr(session),
                     std::optional(parse_endpoint("127.0.0.1:9001")));

        auto second = co_await session.recv_message();
        const auto second_events = expect_ok(std::move(second));
        KV_ASSERT_EQ(second_events.size(), 1u);
        KV_ASSERT(second_events[0].message() && second_events[0].message()->data == boot_payload);
        KV_ASSERT_EQ(Peer::expected_source(session), server_endpoint());
        KV_ASSERT_EQ(Peer::activation_addr(session),
                     std::optional(parse_endpoint("127.0.0.1:9001")));
    });
}

}  // namespace korvane::selfcheck
