// Scenarios that pin retransmission in both directions: requests for missing server packets
// and resending cached client packets.

#include <algorithm>

#include "scenario_support.hpp"
#include "scenarios.hpp"

namespace korvane::selfcheck {
namespace {

// A server packet asking for client packet 9 again.
Bytes server_request_for_nine(std::uint32_t sequence) {
    // The request body is a count of 1 followed by that one sequence number, 9.
    Bytes body = le32(1);
    put_u32(body, 9);
    return build_transport_packet(
        PacketHeader{.sequence = sequence, .flags = pf::REQUEST_RETRANSMIT}, body);
}

// Sends client data packet 9 and returns its first sending as recorded.
asio::awaitable<Bytes> send_packet_nine(Session& session, const ScriptedTransport& sent_handle) {
    // Payloads are named locals: g++ 12 cannot keep an initializer-list temporary alive across
    // a co_await.
    const Bytes payload = {0xAA, 0xBB, 0xCC, 0xDD};
    // The id is the session's client id, so the cached packet and its resend can be matched on id
    // as well as sequence.
    const PacketHeader header{
        .sequence = 9, .flags = pf::BLOB_FRAGMENTS, .id = Peer::client_id(session)};
    auto sending = co_await session.send_packet(header, payload);
    expect_ok(std::move(sending));
    const auto sent = sent_handle.sent_packets();
    if (sent.empty()) abort_scenario("first sending should be recorded");
    // Takes the front entry because the resend must be compared with the first sending, not with
    // anything sent after it.
    co_return sent.front();
}

// Receives the server's request, flushes, and checks that exactly the retransmission of
// `first` followed the first sending.
asio::awaitable<void> expect_resent(Session& session, const ScriptedTransport& sent_handle,
                                    const Bytes& first) {
    std::vector<std::uint8_t> buffer(1024, 0);
    // One datagram is handled, the server's retransmit request; the flush below sends out what it
    // scheduled.
    auto received = co_await session.recv_packet(buffer);
    expect_ok(std::move(received));
    auto flushing = co_await session.flush_pending_control_packets();
    const bool flushed = expect_ok(std::move(flushing));
    KV_ASSERT(flushed);

    const auto sent = sent_handle.sent_packets();
    // Exactly two sendings are expected: the original packet 9 and a single resend.
    KV_ASSERT_EQ(sent.size(), 2u);
    const PacketHeader original = unpack_header(first);
    const PacketHeader resent = unpack_header(sent[1]);
    KV_ASSERT_EQ(resent.sequence, original.sequence);
    KV_ASSERT_EQ(resent.id, original.id);
    // The resend keeps the original sequence and id and adds only RETRANSMISSION to the original
    // flags.
    KV_ASSERT_EQ(resent.flags, original.flags | pf::RETRANSMISSION);
}

}  // namespace

// With 1 the last server sequence, packet 3 leaves a gap at 2, so a retransmit request listing
// only 2 must be sent; recv then ends with "Empty" because the scripted transport has no more
// datagrams.
void test_single_packet_gap_requests_retransmit() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle(
            {build_transport_packet(PacketHeader{.sequence = 3}, Bytes{})}, server_endpoint());
        install(session, sent_handle);
        Peer::next_client_sequence(session) = 5;
        Peer::last_server_sequence(session) = 1;
        Peer::has_server_sequence(session) = true;

        auto received = co_await session.recv_message();
        const Error error = expect_err(std::move(received));
        KV_ASSERT(error.to_string().contains("Empty"));
        const auto list = request_list(find_retransmit_request(sent_handle.sent_packets()));
        KV_ASSERT_EQ(list, (std::vector<std::uint32_t>{2}));
    });
}

// Packet 4 arrives after 1, so 2 and 3 are missing; packet 2 then arrives but cannot be delivered
// while 3 is missing, so no event comes out.
void test_out_of_order_server_packet_requests_retransmit() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle(
            {build_transport_packet(PacketHeader{.sequence = 4}, Bytes{}),
             build_transport_packet(PacketHeader{.sequence = 2}, Bytes{})},
            server_endpoint());
        install(session, sent_handle);
        Peer::next_client_sequence(session) = 5;
        Peer::last_server_sequence(session) = 1;
        Peer::has_server_sequence(session) = true;

        auto received = co_await session.recv_message();
        const auto events = expect_ok(std::move(received));
        KV_ASSERT(events.empty());
        const Bytes request = find_retransmit_request(sent_handle.sent_packets());
        // The request itself is numbered 4 and has no flag other than REQUEST_RETRANSMIT.
        KV_ASSERT_EQ(unpack_header(request).sequence, 4u);
        KV_ASSERT_EQ(unpack_header(request).flags, pf::REQUEST_RETRANSMIT);
        const auto sent_entries = sent_handle.sent_entries();
        const Endpoint server_addr = Peer::server_addr(session);
        KV_ASSERT(std::ranges::any_of(sent_entries, [&](const SentEntry& entry) {
            return entry.first == server_addr &&
                   (unpack_header(entry.second).flags & pf::REQUEST_RETRANSMIT) != 0;
        }));
        // The list names both missing packets, in order: 2 and 3.
        KV_ASSERT_EQ(request_list(request), (std::vector<std::uint32_t>{2, 3}));
    });
}

// From a last sequence of 0xFFFFFFFF, asking up to 1 wraps: 0xFFFFFFFF + 1 is 0, so the request
// must list only 0.
void test_send_request_retransmit_wraps_sequence_window() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle({}, server_endpoint());
        install(session, sent_handle);
        Peer::last_server_sequence(session) = 0xFFFFFFFF;

        expect_ok(session.send_request_retransmit(1));
        auto flushing = co_await session.flush_pending_control_packets();
        const bool flushed = expect_ok(std::move(flushing));
        KV_ASSERT(flushed);
        const auto list = request_list(find_retransmit_request(sent_handle.sent_packets()));
        KV_ASSERT_EQ(list, (std::vector<std::uint32_t>{0}));
    });
}

// The server's request arrives as packet 12 and names packet 9, which the client sent just before,
// so packet 9 must be resent from the cache.
void test_request_retransmit_sends_cached_packet() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle({server_request_for_nine(12)}, server_endpoint());
        install(session, sent_handle);

        const Bytes first = co_await send_packet_nine(session, sent_handle);
        co_await expect_resent(session, sent_handle, first);
    });
}

void test_retransmit_uses_cached_packet_with_piggybacked_ack() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle({server_request_for_nine(50)}, server_endpoint());
        install(session, sent_handle);
        // With a known server sequence of 42, the client's data packet carries an acknowledgement.
        Peer::has_server_sequence(session) = true;
        Peer::last_server_sequence(session) = 42;

        const Bytes first = co_await send_packet_nine(session, sent_handle);
        // The first sending must have ACK_SEQUENCE set; the resend below must keep it, because its
        // flags must equal the original flags plus RETRANSMISSION.
        KV_ASSERT_NE(unpack_header(first).flags & pf::ACK_SEQUENCE, 0u);
        co_await expect_resent(session, sent_handle, first);
    });
}

}  // namespace korvane::selfcheck
