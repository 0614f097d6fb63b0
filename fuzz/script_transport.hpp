#pragma once
// An in-memory transport that replays a script of datagrams cut from a fuzz input. Each
// datagram moves a manual clock before it is delivered and may be sealed on the way with a
// correct checksum, plain or masked with a key of the session's own server-to-client stream,
// so that inputs reach the code behind the checksum check.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "korvane/session/clock.hpp"
#include "korvane/session/transport.hpp"

namespace korvane::fuzz {

// How a scripted datagram's checksum is set on delivery.
enum class Seal : std::uint8_t { as_is, plain, masked };

// One datagram of the script.
struct ScriptedDatagram {
    Bytes bytes;
    session::Endpoint source;
    // The clock moves this far just before delivery.
    std::chrono::milliseconds clock_step{0};
    Seal seal = Seal::as_is;
    // For Seal::masked: how many keys past the stream's head the mask is taken from.
    unsigned keys_ahead = 0;
};

// The server-to-client key `n` places past the session's head; nothing before the handshake.
using KeySource = std::function<std::optional<std::uint32_t>(unsigned n)>;

// Delivers the script oldest first, then fails every receive with "Empty". Sends always succeed
// and are only counted.
class ScriptTransport final : public session::Transport {
  public:
    ScriptTransport(std::deque<ScriptedDatagram> script,
                    std::shared_ptr<session::ManualClock> clock, KeySource keys);

    // Datagrams the session has sent so far.
    std::size_t sent_count() const noexcept { return sent_; }

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram,
                                                 session::Endpoint destination) override;
    asio::awaitable<Result<std::pair<std::size_t, session::Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override;

  private:
    std::deque<ScriptedDatagram> script_;
    std::shared_ptr<session::ManualClock> clock_;
    KeySource keys_;
    std::size_t sent_ = 0;
};

}  // namespace korvane::fuzz
