// The UDP transport and sessions over real loopback sockets.
#include <gtest/gtest.h>

#include <array>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;
using asio::experimental::awaitable_operators::operator||;
using asio::ip::udp;

// Awaited operations given this token return an (error, result) tuple instead of throwing, so the
// timer race and the server coroutine below can carry on after an error or a cancellation.
constexpr auto use_tuple = asio::experimental::as_tuple(asio::use_awaitable);

// Opens an IPv6 UDP socket and binds it to ::1 on an ephemeral port. Binding is skipped once
// opening fails, and any error from either step gives false.
bool ipv6_loopback_available() {
    asio::io_context ctx;
    udp::socket socket(ctx);
    std::error_code error;
    socket.open(udp::v6(), error);
    if (!error) socket.bind(Endpoint(asio::ip::address_v6::loopback(), 0), error);
    return !error;
}

// Both transports bind port 0, so each gets a free loopback port, and the sender reported by
// recv_from must equal a's local endpoint. The buffer is larger than the datagram, so only its
// first 5 bytes are compared.
TEST(UdpTransport, CarriesDatagramsBothWays) {
    asio::io_context ctx;
    auto a = UdpTransport::bind(ctx.get_executor(), endpoint("127.0.0.1", 0)).value();
    auto b = UdpTransport::bind(ctx.get_executor(), endpoint("127.0.0.1", 0)).value();
    const Endpoint a_at = a->local_endpoint().value();
    const Endpoint b_at = b->local_endpoint().value();
    const Bytes datagram{1, 2, 3, 4, 5};
    EXPECT_EQ(block_on(ctx, a->send_to(datagram, b_at)), 5u);
    Bytes buffer(64);
    const auto received = block_on(ctx, b->recv_from(buffer));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->first, 5u);
    EXPECT_EQ(received->second, a_at);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), datagram);
}

TEST(UdpTransport, TakesAWaitingDatagramWithoutWaiting) {
    asio::io_context ctx;
    auto a = UdpTransport::bind(ctx.get_executor(), endpoint("127.0.0.1", 0)).value();
    auto b = UdpTransport::bind(ctx.get_executor(), endpoint("127.0.0.1", 0)).value();
    Bytes buffer(64);
    // With nothing queued, try_recv_from returns an empty optional at once instead of waiting.
    EXPECT_FALSE(b->try_recv_from(buffer));
    ASSERT_TRUE(block_on(ctx, a->send_to(Bytes{9, 8, 7}, b->local_endpoint().value())));
    std::optional<Result<std::pair<std::size_t, Endpoint>>> taken;
    // Polls at most 1000 times with 1 ms sleeps, about a second in all, because try_recv_from
    // never waits for a datagram to arrive.
    for (int i = 0; i < 1000 && !taken; ++i) {  // loopback delivery is quick, not instant
        taken = b->try_recv_from(buffer);
        if (!taken) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(taken && *taken);
    EXPECT_EQ((*taken)->first, 3u);
    EXPECT_EQ((*taken)->second, a->local_endpoint().value());
    EXPECT_FALSE(b->try_recv_from(buffer));
}

TEST(UdpTransport, BindFailuresCarryTheSystemMessage) {
    asio::io_context ctx;
    auto first = UdpTransport::bind(ctx.get_executor(), endpoint("127.0.0.1", 0)).value();
    // Binds a second transport to the exact endpoint the first one holds, so the system refuses
    // the address.
    const auto taken = UdpTransport::bind(ctx.get_executor(), first->local_endpoint().value());
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().message, "Address already in use");
}

// Races short timers against a stream of datagrams: whichever side wins, every datagram sent
// is received exactly once.
TEST(UdpTransport, AbandonedReceivesNeverLoseADatagram) {
    constexpr std::uint32_t kCount = 10000;
    // The sender stays at most kWindow datagrams ahead of what was consumed. For example, with 10
    // consumed it may send ids up to 41, and id 42 spins because 42 - 10 = 32.
    constexpr std::uint32_t kWindow = 32;  // in flight at most: the socket never overflows
    asio::io_context ctx;
    auto receiver = UdpTransport::bind(ctx.get_executor(), endpoint("127.0.0.1", 0)).value();
    const Endpoint target = receiver->local_endpoint().value();
    std::atomic<std::uint32_t> consumed{0};
    std::atomic<bool> stop{false};

    // The sender runs its own io_context and a synchronous socket on another thread. It shares
    // only the consumed and stop atomics with the coroutine, and each datagram is the 4 raw bytes
    // of id.
    std::thread sender([&] {
        asio::io_context sender_ctx;
        udp::socket socket(sender_ctx, udp::v4());
        std::minstd_rand rng(7);
        for (std::uint32_t id = 0; id < kCount && !stop; ++id) {
            while (id - consumed.load() >= kWindow && !stop) std::this_thread::yield();
            socket.send_to(asio::buffer(&id, sizeof id), target);
            // Pauses let the timers win; bursts keep datagrams queued while they race.
            if (id % 256 == 255) std::this_thread::sleep_for(200us);
            // About one send in eight adds a random pause of under 40 microseconds. The fixed seed
            // keeps the pattern repeatable.
            if (rng() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40));
        }
    });

    std::vector<int> seen(kCount, 0);
    std::uint32_t timer_wins = 0;
    bool failed = false;
    asio::co_spawn(
        ctx,
        [&]() -> asio::awaitable<void> {
            asio::steady_timer timer(ctx);
            std::array<std::uint8_t, 64> buffer{};
            std::minstd_rand rng(11);
            // The deadline bounds the loop if datagrams go missing; the count checks below then
            // fail.
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (consumed < kCount && std::chrono::steady_clock::now() < deadline) {
                // The timer is armed for 0 to 49 microseconds. operator|| awaits both operations,
                // and the variant's index says which one finished: 0 for the timer tuple, 1 for
                // the receive result. The loser is cancelled, and a cancelled receive must leave
                // its datagram queued.
                timer.expires_after(std::chrono::microseconds(rng() % 50));
                auto winner = co_await (timer.async_wait(use_tuple) || receiver->recv_from(buffer));
                if (winner.index() == 0) {
                    ++timer_wins;
                    continue;
                }
                const auto& received = std::get<1>(winner);
                // A receive error, or a size other than the 4 bytes sent, ends the coroutine, so
                // ctx.run returns.
                if (!received || received->first != 4) {
                    failed = true;
                    co_return;
                }
                // .at throws for an id outside the range. A final count of 2 means a duplicate and
                // 0 means a loss.
                ++seen.at(load_u32(buffer.data()));
                ++consumed;
            }
        },
        asio::detached);
    ctx.run();
    // Releases the sender if it is still spinning on the window after the coroutine stopped early.
    stop = true;
    sender.join();

    ASSERT_FALSE(failed);
    EXPECT_EQ(consumed.load(), kCount);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(kCount));
    // At least one timer win shows the abandoned-receive path actually ran.
    EXPECT_GT(timer_wins, 0u);
}

TEST(SessionCreate, BindsTheUnspecifiedAddressOfTheServersFamily) {
    asio::io_context ctx;
    // Nothing listens on port 9000. Creating the session only binds its local socket, which must
    // be the unspecified address of the server's family with a system-chosen port.
    auto v4 = block_on(ctx, Session::create(endpoint("127.0.0.1", 9000)));
    ASSERT_TRUE(v4) << v4.error().message;
    auto* v4_transport = dynamic_cast<UdpTransport*>(SessionPeer::transport(*v4).get());
    ASSERT_NE(v4_transport, nullptr);
    const Endpoint v4_local = v4_transport->local_endpoint().value();
    EXPECT_TRUE(v4_local.address().is_v4());
    EXPECT_TRUE(v4_local.address().is_unspecified());
    EXPECT_NE(v4_local.port(), 0);
    EXPECT_EQ(SessionPeer::next_client_sequence(*v4), 0u);

    // Skips the IPv6 half when the loopback probe fails.
    if (!ipv6_loopback_available()) GTEST_SKIP() << "no IPv6 on this machine";
    auto v6 = block_on(ctx, Session::create(endpoint("::1", 9000)));
    ASSERT_TRUE(v6) << v6.error().message;
    const Endpoint v6_local =
        dynamic_cast<UdpTransport&>(*SessionPeer::transport(*v6)).local_endpoint().value();
    EXPECT_TRUE(v6_local.address().is_v6());
    EXPECT_TRUE(v6_local.address().is_unspecified());
}

// While a control packet waits for its due time, the loop waits for it and for datagrams at
// once: the timer sends the packet, and the server's answer is delivered.
TEST(SessionOverUdp, SendsAControlPacketThatFallsDueWhileWaiting) {
    asio::io_context ctx;
    udp::socket server(ctx, Endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const Endpoint server_at = server.local_endpoint();
    auto created = block_on(ctx, Session::create(server_at));
    ASSERT_TRUE(created);
    Session session = std::move(*created);
    const Bytes control(20, 0x5A);
    // Queues a prebuilt 20-byte control packet to the server, due 30 ms from now.
    SessionPeer::pending_control_packets(session).push({PendingControlPacket::Prebuilt{control},
                                                        std::chrono::steady_clock::now() + 30ms,
                                                        server_at});

    Bytes heard(64);
    std::size_t heard_length = 0;
    asio::co_spawn(
        ctx,
        [&]() -> asio::awaitable<void> {
            Endpoint client;
            const auto [error, n] =
                co_await server.async_receive_from(asio::buffer(heard), client, use_tuple);
            // Records the length of the first datagram the server hears, or 0 on error, then
            // replies with the support helper's single-fragment packet carrying byte 7.
            heard_length = error ? 0 : n;
            const Bytes answer = single_fragment_packet(2, Bytes{7});
            co_await server.async_send_to(asio::buffer(answer), client, use_tuple);
        },
        asio::detached);
    // recv_message returns only after the server's answer arrives, and the server answers only
    // after the control packet reaches it. The loop must therefore send the packet on its timer
    // while it waits for datagrams.
    const auto events = block_on(ctx, session.recv_message());
    ASSERT_TRUE(events) << events.error().message;
    EXPECT_EQ(*events, std::vector<SessionEvent>{{SessionEvent::Message{Bytes{7}}}});
    ASSERT_EQ(heard_length, control.size());
    EXPECT_EQ(Bytes(heard.begin(), heard.begin() + 20), control);
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).size() == 1);  // the new ack
}

}  // namespace
}  // namespace korvane::session
