// A session against a simulated server across a channel that drops, reorders and duplicates
// datagrams both ways, in virtual time: every message must arrive once, whole and in order.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "korvane/session/log.hpp"
#include "korvane/session/session.hpp"
#include "korvane/session/testing/session_peer.hpp"
#include "session_test_support.hpp"
#include "sim/sim_network.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using testing_support::endpoint;
using testing_support::kActivation;
using testing_support::kServer;

// Raises a logger's level for the life of the guard: a lossy run provokes thousands of
// expected warnings (duplicates, stale sources).
class QuietLogger {
  public:
    // Saves the current level and raises the logger to err, so the warnings a lossy run expects
    // stay silent. The destructor restores the saved level; copying is deleted so the restore
    // happens exactly once.
    explicit QuietLogger(spdlog::logger& logger) : logger_(logger), level_(logger.level()) {
        logger_.set_level(spdlog::level::err);
    }
    ~QuietLogger() { logger_.set_level(level_); }
    QuietLogger(const QuietLogger&) = delete;
    QuietLogger& operator=(const QuietLogger&) = delete;

  private:
    spdlog::logger& logger_;
    spdlog::level::level_enum level_;
};

// A named run: how many messages the server sends, the channel impairments, and the seed that
// makes the run repeatable.
struct Profile {
    const char* name;
    std::uint32_t messages;
    sim::Impairments impairments;
    std::uint64_t seed;
};

// Runs one simulation to its end and checks everything the caller and the server can see.
void run_and_check(const Profile& profile) {
    // The guards live until run_and_check returns, including an early return from a failed ASSERT.
    const QuietLogger quiet_receive(log::receive());
    const QuietLogger quiet_reliability(log::reliability());
    const QuietLogger quiet_send(log::send());

    // Virtual time starts one hour past the epoch; the elapsed time reported at the end is
    // measured from that start.
    auto clock = std::make_shared<ManualClock>(Instant{} + 1h);
    sim::ServerConfig config;
    config.message_count = profile.messages;
    config.login = kServer;
    config.activation = kActivation;
    config.client = endpoint("127.0.0.1", 50000);
    // The virtual time budget grows by a second per hundred messages, so 10000 messages get 60 +
    // 100 = 160 s.
    const auto budget = std::chrono::seconds(60 + profile.messages / 100);
    auto network =
        std::make_shared<sim::SimNetwork>(config, profile.impairments, profile.seed, clock, budget);
    // The session first targets kServer; the simulated server is configured to move it to
    // kActivation.
    Session session =
        Session::new_with_transport(std::make_unique<sim::SimTransport>(network), kServer);
    session.set_clock(clock);

    std::uint32_t delivered = 0;
    std::uint64_t time_syncs = 0;
    std::optional<std::string> wrong_message;
    std::optional<Error> end;
    // One thread runs both the receiving coroutine and the simulated network; run() returns once
    // the coroutine finishes.
    asio::io_context context(1);
    asio::co_spawn(
        context,
        [&]() -> asio::awaitable<void> {
            for (;;) {
                // The loop only ends on an error. A complete run ends with the network's
                // kRunFinished error.
                Result<std::vector<SessionEvent>> events = co_await session.recv_message();
                if (!events) {
                    end = events.error();
                    co_return;
                }
                for (const SessionEvent& event : *events) {
                    const auto* message = event.message();
                    // Every event that is not a message is counted as a time sync; at least one is
                    // required below.
                    if (!message) {
                        ++time_syncs;
                        continue;
                    }
                    // Each message must equal the payload for the next index, so any loss,
                    // duplicate or reordering shows up as the first mismatch and stops the loop.
                    if (message->data != sim::message_payload(delivered)) {
                        // Shows the first four bytes as the index actually received, when there
                        // are that many.
                        const auto got = message->data.size() >= 4
                                             ? std::to_string(load_u32(message->data.data()))
                                             : std::string("a short message");
                        wrong_message = "expected message " + std::to_string(delivered) + ", got " +
                                        got + " (" + std::to_string(message->data.size()) +
                                        " bytes)";
                        co_return;
                    }
                    ++delivered;
                }
            }
        },
        asio::detached);
    context.run();

    // Checked first, since a mismatch stops the loop before the count or end error can be trusted.
    ASSERT_FALSE(wrong_message) << *wrong_message;
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, sim::kRunFinished);
    EXPECT_EQ(delivered, profile.messages);
    EXPECT_GT(time_syncs, 0u);

    const sim::ServerCounts& server = network->server().counts();
    // The server must have no packet left unacknowledged, and the session must end with no held
    // packets or partial messages.
    EXPECT_EQ(network->server().unacknowledged(), 0u);
    EXPECT_EQ(server.anomalies, 0u);
    EXPECT_EQ(server.bad_checksums, 0u);
    EXPECT_GT(server.echo_replies, 0u);
    EXPECT_TRUE(SessionPeer::out_of_order_packets(session).empty());
    EXPECT_TRUE(SessionPeer::fragment_buffers(session).empty());

    const auto& requests = network->retransmit_request_times();
    // Consecutive retransmit requests seen by the network must be more than
    // kRetransmitRequestInterval apart.
    for (std::size_t i = 1; i < requests.size(); ++i) {
        ASSERT_GT(requests[i] - requests[i - 1], Session::kRetransmitRequestInterval)
            << "retransmit requests " << i - 1 << " and " << i << " too close";
    }
    const sim::ChannelCounts& down = network->downlink().counts();
    const sim::ChannelCounts& up = network->uplink().counts();
    // With loss enabled, every impairment must actually have happened, so the run really exercised
    // recovery.
    if (profile.impairments.loss > 0) {
        EXPECT_GT(requests.size(), 0u);
        EXPECT_GT(down.dropped, 0u);
        EXPECT_GT(up.dropped, 0u);
        EXPECT_GT(down.duplicated, 0u);
        EXPECT_GT(down.reordered, 0u);
    }
    std::cout
        << profile.name << ": " << delivered << " messages in " << server.packets << " packets ("
        << server.keepalives << " keepalives), "
        << std::chrono::duration_cast<std::chrono::seconds>(clock->now() - (Instant{} + 1h)).count()
        << " s virtual; down " << down.sent << " sent/" << down.dropped << " dropped/"
        << down.reordered << " reordered/" << down.duplicated << " duplicated; up " << up.sent
        << '/' << up.dropped << '/' << up.reordered << '/' << up.duplicated << "; "
        << requests.size() << " retransmit requests, " << server.resent_on_request
        << " resent on request, " << server.resent_on_timeout << " on timeout\n";
}

// ASan and UBSan slow the engine down several times over; the sanitized run is smaller.
constexpr std::uint32_t kLossyMessages =
#if defined(__SANITIZE_ADDRESS__)
    4000;
#else
    // The full count when AddressSanitizer is not detected.
    10000;
#endif

class LossyNetwork : public ::testing::TestWithParam<Profile> {};

TEST_P(LossyNetwork, DeliversEveryMessageOnceInOrderAndDrainsTheServerWindow) {
    run_and_check(GetParam());
}

// Fixed seeds make each profile repeat exactly; the profile name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Profiles, LossyNetwork,
                         ::testing::Values(Profile{"clean", 2000, {0, 0, 0}, 1},
                                           Profile{"lossy", kLossyMessages, {20, 10, 5}, 2},
                                           Profile{"hostile", 2000, {40, 25, 15}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The long run behind `make soak`: KORVANE_SOAK_MESSAGES sets the message count.
TEST(LossyNetworkSoak, DeliversEveryMessageOnceInOrder) {
    // Skipped unless the variable is set; its value is read as a decimal number.
    const char* count = std::getenv("KORVANE_SOAK_MESSAGES");
    if (!count) GTEST_SKIP() << "set KORVANE_SOAK_MESSAGES to run the soak";
    run_and_check(Profile{
        "soak", static_cast<std::uint32_t>(std::strtoul(count, nullptr, 10)), {20, 10, 5}, 4});
}

}  // namespace
}  // namespace korvane::session
