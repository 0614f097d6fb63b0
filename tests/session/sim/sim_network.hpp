#pragma once
// The simulated world between one Session and the simulated server: two lossy channels, the
// server and the virtual clock. The session's transport asks it for the next datagram; while
// none is deliverable the world moves the clock to its next event, so nothing ever sleeps and
// a receive always completes at once.

#include <chrono>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "korvane/common/error.hpp"
#include "korvane/session/clock.hpp"
#include "korvane/session/transport.hpp"
#include "lossy_channel.hpp"
#include "sim_server.hpp"

namespace korvane::session::sim {

// The error a receive reports once the server has sent everything and all of it is
// acknowledged: the normal end of a run.
inline constexpr std::string_view kRunFinished = "simulation finished";

class SimNetwork {
  public:
    // `deadline` bounds virtual time; a run that has not finished by then is stalled.
    SimNetwork(ServerConfig config, Impairments impairments, std::uint64_t seed,
               std::shared_ptr<ManualClock> clock, std::chrono::seconds deadline);

    // A datagram from the session toward `destination`.
    void from_client(ByteView datagram, const Endpoint& destination);
    // The next datagram for the session, copied into `buffer`; advances the clock as needed.
    // Fails with kRunFinished at the end, or with "simulation stalled" past the deadline.
    Result<std::pair<std::size_t, Endpoint>> to_client(std::span<std::uint8_t> buffer);

    const SimServer& server() const { return server_; }
    const LossyChannel& downlink() const { return downlink_; }
    const LossyChannel& uplink() const { return uplink_; }
    // Virtual send times of the session's retransmit requests.
    const std::vector<Instant>& retransmit_request_times() const { return request_times_; }

  private:
    std::shared_ptr<ManualClock> clock_;
    Instant deadline_;
    SimServer server_;
    LossyChannel downlink_;  // server to session
    LossyChannel uplink_;    // session to server
    Endpoint client_;
    std::vector<Instant> request_times_;
    std::vector<Datagram> outgoing_;
};

// The session's transport inside the simulated world.
class SimTransport final : public Transport {
  public:
    explicit SimTransport(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) {}

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint destination) override;
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override;

  private:
    std::shared_ptr<SimNetwork> network_;
};

}  // namespace korvane::session::sim
