// Measures what a flood of well-formed datagrams from the expected source costs the session in
// memory, per byte the peer sent. Behaviour is left as it is: the test prints the figures and
// checks only which structures grow and that none of them stops growing on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "korvane/protocol/crypto/hash32.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/log.hpp"
#include "korvane/session/session.hpp"
#include "korvane/session/testing/session_peer.hpp"
#include "session_test_support.hpp"
#include "sim/heap_meter.hpp"
#include "sim/wire.hpp"

namespace korvane::session {
namespace {

namespace pf = protocol::packet_flags;
using testing_support::kServer;

// The `index`-th datagram of a flood, or nothing when the flood is over.
using Flood = std::function<std::optional<Bytes>(std::uint32_t index)>;

// Serves a flood from the expected source and samples the heap before every datagram.
class FloodTransport final : public Transport {
  public:
    FloodTransport(Flood flood, std::size_t& peak, std::uint64_t& peer_bytes,
                   std::uint64_t& session_bytes)
        : flood_(std::move(flood)),
          peak_(peak),
          peer_bytes_(peer_bytes),
          session_bytes_(session_bytes) {}

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint) override {
        session_bytes_ += datagram.size();
        co_return datagram.size();
    }
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override {
        peak_ = std::max(peak_, sim::heap_in_use());
        std::optional<Bytes> datagram = flood_(next_++);
        if (!datagram) co_return fail("flood over");
        peer_bytes_ += datagram->size();
        std::copy(datagram->begin(), datagram->end(), buffer.begin());
        co_return std::pair{datagram->size(), kServer};
    }

  private:
    Flood flood_;
    std::uint32_t next_ = 0;
    std::size_t& peak_;
    std::uint64_t& peer_bytes_;
    std::uint64_t& session_bytes_;
};

struct FloodFigures {
    std::uint64_t peer_bytes = 0;
    std::uint64_t session_bytes = 0;
    std::size_t peak_growth = 0;
    std::size_t retained_growth = 0;
    // Receives that failed before the flood was over.
    std::uint64_t caller_errors = 0;
};

// Runs recv_message over `flood` until it is over (errors in between are the flood's doing and
// are ignored) after `prepare` has run on the fresh session; `inspect` sees the session at the
// end, before it is dropped.
FloodFigures measure(const char* name, const Flood& flood,
                     const std::function<void(Session&, asio::io_context&)>& prepare,
                     const std::function<void(Session&)>& inspect) {
    spdlog::logger& receive = log::receive();
    spdlog::logger& reliability = log::reliability();
    const auto receive_level = receive.level();
    const auto reliability_level = reliability.level();
    receive.set_level(spdlog::level::off);
    reliability.set_level(spdlog::level::off);

    FloodFigures figures;
    std::size_t peak = 0;
    asio::io_context context(1);
    Session session = Session::new_test();
    session.set_clock(std::make_shared<ManualClock>());
    prepare(session, context);
    // One receive on the inert transport allocates the session's receive buffer outside the
    // measurement.
    asio::co_spawn(
        context, [&]() -> asio::awaitable<void> { (void)co_await session.recv_message(); },
        asio::detached);
    context.restart();
    context.run();
    const std::size_t base = sim::heap_in_use();
    SessionPeer::transport(session) =
        std::make_unique<FloodTransport>(flood, peak, figures.peer_bytes, figures.session_bytes);
    asio::co_spawn(
        context,
        [&]() -> asio::awaitable<void> {
            for (;;) {
                const auto events = co_await session.recv_message();
                if (events) continue;
                if (events.error().message == "flood over") co_return;
                ++figures.caller_errors;
            }
        },
        asio::detached);
    context.restart();
    context.run();
    figures.peak_growth = peak > base ? peak - base : 0;
    const std::size_t end = sim::heap_in_use();
    figures.retained_growth = end > base ? end - base : 0;
    inspect(session);
    receive.set_level(receive_level);
    reliability.set_level(reliability_level);
    std::printf(
        "%s: peer sent %llu bytes; heap peak +%zu bytes (%.2f per peer byte), retained +%zu; "
        "session sent %llu bytes (%.1f per peer byte)\n",
        name, static_cast<unsigned long long>(figures.peer_bytes), figures.peak_growth,
        static_cast<double>(figures.peak_growth) / static_cast<double>(figures.peer_bytes),
        figures.retained_growth, static_cast<unsigned long long>(figures.session_bytes),
        static_cast<double>(figures.session_bytes) / static_cast<double>(figures.peer_bytes));
    return figures;
}

// A plain single-fragment server packet numbered `sequence` with `data_size` bytes of data.
Bytes packet_with_data(std::uint32_t sequence, std::size_t data_size) {
    return sim::build_server_datagram(
        sequence, 0, {}, {sim::OutFragment{sequence, 1, 0, Bytes(data_size, 0xAB)}}, std::nullopt);
}

void nothing_to_prepare(Session&, asio::io_context&) {}

TEST(HostilePeerMemory, PacketsAheadOfOrderWithinTheWindowStopAt256) {
    // Sequences 3..258 lie 2..257 places past the expected 2; then the same again.
    const auto flood = [](std::uint32_t i) -> std::optional<Bytes> {
        if (i >= 512) return std::nullopt;
        return packet_with_data(3 + i % 256, 1200);
    };
    const FloodFigures figures =
        measure("ahead of order, within the window", flood, nothing_to_prepare,
                [](Session& s) { EXPECT_EQ(SessionPeer::out_of_order_packets(s).size(), 256u); });
    EXPECT_GT(figures.peak_growth, figures.peer_bytes / 4);  // the held bodies are kept whole
}

// Packets far past the expected sequence are held before any gap check. Without a recent
// retransmit request the check then fails the receive, but the packet stays; right after one
// (an in-window packet opens the flood) the throttle skips the check and no error is seen.
struct FarAheadCase {
    const char* name;
    bool opens_with_gap_in_window;
    std::uint64_t caller_errors;
};

class FarAheadFlood : public ::testing::TestWithParam<FarAheadCase> {};

TEST_P(FarAheadFlood, EveryPacketIsHeldWithoutBound) {
    static constexpr std::uint32_t kPackets = 2000;
    const bool opens_in_window = GetParam().opens_with_gap_in_window;
    const auto flood = [opens_in_window](std::uint32_t i) -> std::optional<Bytes> {
        if (i >= kPackets) return std::nullopt;
        return packet_with_data(i == 0 && opens_in_window ? 3 : 1000 + i, 1200);
    };
    const FloodFigures figures = measure(
        GetParam().name, flood, nothing_to_prepare,
        [](Session& s) { EXPECT_EQ(SessionPeer::out_of_order_packets(s).size(), kPackets); });
    EXPECT_EQ(figures.caller_errors, GetParam().caller_errors);
    EXPECT_GT(figures.retained_growth, figures.peer_bytes / 2);
}

INSTANTIATE_TEST_SUITE_P(HostilePeerMemory, FarAheadFlood,
                         ::testing::Values(FarAheadCase{"far_ahead_each_failing", false, 2000},
                                           FarAheadCase{"far_ahead_after_a_request", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePeerMemory, FragmentsThatNeverCompleteAreKeptWithoutBound) {
    // In-order packets, each with 60 empty fragments of new messages that declare 65,535 pieces.
    static constexpr std::uint32_t kPackets = 500;
    static constexpr std::uint32_t kPerPacket = 60;
    const auto flood = [](std::uint32_t i) -> std::optional<Bytes> {
        if (i >= kPackets) return std::nullopt;
        std::vector<sim::OutFragment> fragments;
        for (std::uint32_t k = 0; k < kPerPacket; ++k) {
            fragments.push_back(sim::OutFragment{i * kPerPacket + k + 1, 65535, 0, {}});
        }
        return sim::build_server_datagram(2 + i, 0, {}, fragments, std::nullopt);
    };
    const FloodFigures figures =
        measure("never-completing fragments", flood, nothing_to_prepare, [](Session& s) {
            EXPECT_EQ(SessionPeer::fragment_buffers(s).size(), kPackets * kPerPacket);
        });
    EXPECT_GT(figures.retained_growth, 0u);
}

TEST(HostilePeerMemory, RetransmitRequestsForCachedPacketsCostTrafficNotMemory) {
    // The session first sends 512 packets of 1,000 bytes (all cached); every request then
    // names 115 of them.
    static constexpr std::uint32_t kRequests = 300;
    const auto flood = [](std::uint32_t i) -> std::optional<Bytes> {
        if (i >= kRequests) return std::nullopt;
        Bytes body;
        put_u32(body, 115);
        for (std::uint32_t k = 0; k < 115; ++k) put_u32(body, 2 + (i * 7 + k) % 512);
        Bytes datagram;
        put_u32(datagram, 0);
        put_u32(datagram, pf::REQUEST_RETRANSMIT);
        put_u32(datagram, 0);
        put_u32(datagram, 0);
        put_u16(datagram, static_cast<std::uint16_t>(body.size()));
        put_u16(datagram, 0);
        put_bytes(datagram, body);
        const std::uint32_t checksum =
            sim::header_hash(datagram) + protocol::crypto::Hash32::compute(body);
        for (int b = 0; b < 4; ++b)
            datagram[8 + b] = static_cast<std::uint8_t>(checksum >> (8 * b));
        return datagram;
    };
    const auto prepare = [](Session& session, asio::io_context& context) {
        const Bytes payload(1000, 0x5A);
        asio::co_spawn(
            context,
            [&session, &payload]() -> asio::awaitable<void> {
                for (std::uint32_t sequence = 2; sequence < 2 + 512; ++sequence) {
                    protocol::PacketHeader header;
                    header.sequence = sequence;
                    (void)co_await session.send_packet(header, payload);
                }
            },
            asio::detached);
        context.run();
    };
    const FloodFigures figures = measure("retransmit requests", flood, prepare, [](Session& s) {
        EXPECT_EQ(SessionPeer::cached_packets(s).size(), 512u);
    });
    EXPECT_GT(figures.session_bytes, 100 * figures.peer_bytes);
}

}  // namespace
}  // namespace korvane::session
