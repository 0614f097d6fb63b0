#pragma once
// The session's way to the network: one datagram out, one datagram in.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/udp.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "korvane/common/bytes.hpp"
#include "korvane/common/error.hpp"
#include "korvane/session/endpoint.hpp"

namespace korvane::session {

// A datagram transport. The session owns its transport and awaits each operation before it
// does anything else, so at most one operation is outstanding at a time.
class Transport {
  public:
    virtual ~Transport();

    // Sends `datagram` to `destination` as one datagram; yields the count the transport
    // reports. `datagram` stays valid until the operation completes.
    virtual asio::awaitable<Result<std::size_t>> send_to(ByteView datagram,
                                                         Endpoint destination) = 0;

    // Waits for one datagram, copies it to the start of `buffer` and yields its length and its
    // source address. An implementation used in a timer race must never take a datagram out of
    // the network and then drop it because the operation was cancelled.
    virtual asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) = 0;

    // Takes a datagram that has already arrived, without waiting, as recv_from would deliver
    // it; nothing when none is waiting (or the transport cannot tell). Lets a caller that is
    // not racing the receive skip the wait. The default never has one.
    virtual std::optional<Result<std::pair<std::size_t, Endpoint>>> try_recv_from(
        std::span<std::uint8_t> buffer);
};

// An inert transport: sends go nowhere (reporting 0 bytes), receives fail with "Mock transport".
class MockTransport final : public Transport {
  public:
    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint destination) override;
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override;
};

// A UDP socket of the caller's io_context. Receiving first waits for readability and only
// then takes the datagram without blocking, after checking that the operation has not been
// cancelled meanwhile: abandoning a receive never loses a datagram. System errors become
// errors carrying the system's message.
class UdpTransport final : public Transport {
  public:
    // Opens a socket of `local`'s family on `executor` and binds it to `local`.
    static Result<std::unique_ptr<UdpTransport>> bind(const asio::any_io_executor& executor,
                                                      const Endpoint& local);

    // Takes an open, bound socket and switches it to non-blocking mode.
    explicit UdpTransport(asio::ip::udp::socket socket);

    // Asks the system for a receive buffer of `bytes`; the error carries the system's message.
    Result<void> set_receive_buffer_size(int bytes);

    // The address the socket is bound to.
    Result<Endpoint> local_endpoint() const;

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint destination) override;
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override;
    // A non-blocking receive_from.
    std::optional<Result<std::pair<std::size_t, Endpoint>>> try_recv_from(
        std::span<std::uint8_t> buffer) override;

  private:
    asio::ip::udp::socket socket_;
    bool non_blocking_ = false;  // try_recv_from never blocks: without this it takes nothing
};

}  // namespace korvane::session
