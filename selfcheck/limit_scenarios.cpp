// Scenarios that pin the hard limits of the packet format and the payload offset of a
// handshake packet.

#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "korvane/session/optional_header.hpp"
#include "scenario_support.hpp"
#include "scenarios.hpp"

namespace korvane::selfcheck {

void test_build_packet_bytes_rejects_payloads_larger_than_u16() {
    Session session = Session::new_test();
    const Bytes payload(65536, 0);
    std::optional<asio::thread_pool> runtime;
    try {
        runtime.emplace(2);
    } catch (const std::system_error&) {
        abort_scenario("runtime should build");
    }
    const Endpoint destination = Peer::server_addr(session);
    auto sending = asio::co_spawn(
        *runtime,
        [&]() -> asio::awaitable<Result<void>> {
            co_return co_await session.send_packet_to_addr(
                destination, PacketHeader{.sequence = 1, .flags = pf::BLOB_FRAGMENTS}, payload);
        },
        asio::use_future);
    const Error err = expect_err(sending.get());
    KV_ASSERT(err.to_string().contains("packet payload too large"));
}

void test_build_cleartext_control_packet_rejects_payloads_larger_than_u16() {
    Session session = Session::new_test();
    const Bytes payload(65536, 0);
    const auto now = std::chrono::steady_clock::now();
    const Error err = expect_err(session.queue_deferred_cleartext_control_packet(
        PacketHeader{.flags = pf::REQUEST_RETRANSMIT}, payload, Peer::server_addr(session), now,
        true));
    KV_ASSERT(err.to_string().contains("packet payload too large"));
}

void test_read_sequence_list_rejects_oversized_count() {
    const Session session = Session::new_test();
    const Bytes body = le32(116);
    const auto result =
        session.read_sequence_list(body, pf::REQUEST_RETRANSMIT, pf::REQUEST_RETRANSMIT);
    KV_ASSERT(!result.has_value());
}

void test_payload_offset_handshake() {
    block_on([]() -> asio::awaitable<void> {
        auto created = co_await Session::create(server_endpoint());
        const Session session = expect_ok(std::move(created));
        // A handshake body is the 32-byte request alone: it is read at offset 0. Behind an
        // 8-byte leading section it is read at 8; the request itself never moves the payload.
        const Bytes request(32, 0);
        KV_ASSERT_EQ((session::OptionalHeaderCursor{request, pf::CONNECT_REQUEST}.payload_offset()),
                     0u);
        const Bytes led(40, 0);
        KV_ASSERT_EQ((session::OptionalHeaderCursor{led, pf::LEADING_SECTION | pf::CONNECT_REQUEST}
                          .payload_offset()),
                     8u);
    });
}

}  // namespace korvane::selfcheck
