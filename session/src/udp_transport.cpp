// UdpTransport: the session's transport over an Asio UDP socket.
#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <tuple>

#include "korvane/session/transport.hpp"

namespace korvane::session {
namespace {

constexpr auto use_tuple = asio::experimental::as_tuple(asio::use_awaitable);

bool would_block(const std::error_code& error) {
    return error == asio::error::would_block || error == asio::error::try_again;
}

}  // namespace

Result<std::unique_ptr<UdpTransport>> UdpTransport::bind(const asio::any_io_executor& executor,
                                                         const Endpoint& local) {
    asio::ip::udp::socket socket(executor);
    std::error_code error;
    socket.open(local.protocol(), error);
    if (!error) socket.bind(local, error);
    if (error) return std::unexpected(Error::from_system(error));
    return std::make_unique<UdpTransport>(std::move(socket));
}

UdpTransport::UdpTransport(asio::ip::udp::socket socket) : socket_(std::move(socket)) {
    std::error_code error;  // a socket that refuses is still usable through the waits
    socket_.non_blocking(true, error);
    non_blocking_ = !error;
}

Result<void> UdpTransport::set_receive_buffer_size(int bytes) {
    std::error_code error;
    socket_.set_option(asio::socket_base::receive_buffer_size(bytes), error);
    if (error) return std::unexpected(Error::from_system(error));
    return {};
}

Result<Endpoint> UdpTransport::local_endpoint() const {
    std::error_code error;
    Endpoint local = socket_.local_endpoint(error);
    if (error) return std::unexpected(Error::from_system(error));
    return local;
}

asio::awaitable<Result<std::size_t>> UdpTransport::send_to(ByteView datagram,
                                                           Endpoint destination) {
    const auto buffer = asio::buffer(datagram.data(), datagram.size());
    std::error_code error;
    // Try at once: a UDP send rarely has to wait, and this saves a trip through the reactor.
    std::size_t sent = socket_.send_to(buffer, destination, 0, error);
    if (would_block(error)) {
        const std::tuple<std::error_code, std::size_t> outcome =
            co_await socket_.async_send_to(buffer, destination, use_tuple);
        std::tie(error, sent) = outcome;
    }
    if (error) co_return std::unexpected(Error::from_system(error));
    co_return sent;
}

asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> UdpTransport::recv_from(
    std::span<std::uint8_t> buffer) {
    for (;;) {
        const std::tuple<std::error_code> waited =
            co_await socket_.async_wait(asio::socket_base::wait_read, use_tuple);
        if (const auto& error = std::get<0>(waited)) {
            co_return std::unexpected(Error::from_system(error));
        }
        // The wait may have completed in the same turn in which the caller gave up on this
        // receive (a timer won the race): leave the datagram in the socket then.
        const auto state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none) {
            co_return std::unexpected(Error::from_system(asio::error::operation_aborted));
        }
        Endpoint source;
        std::error_code error;
        const std::size_t length =
            socket_.receive_from(asio::buffer(buffer.data(), buffer.size()), source, 0, error);
        if (would_block(error)) continue;  // someone else took it; wait again
        if (error) co_return std::unexpected(Error::from_system(error));
        co_return std::pair{length, source};
    }
}

std::optional<Result<std::pair<std::size_t, Endpoint>>> UdpTransport::try_recv_from(
    std::span<std::uint8_t> buffer) {
    if (!non_blocking_) return std::nullopt;
    Endpoint source;
    std::error_code error;
    const std::size_t length =
        socket_.receive_from(asio::buffer(buffer.data(), buffer.size()), source, 0, error);
    if (would_block(error)) return std::nullopt;
    if (error)
        return Result<std::pair<std::size_t, Endpoint>>(std::unexpected(Error::from_system(error)));
    return Result<std::pair<std::size_t, Endpoint>>(std::pair{length, source});
}

}  // namespace korvane::session
