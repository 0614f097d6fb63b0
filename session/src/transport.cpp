/*
 * Supplies the base Transport destructor and a try_recv_from that reports nothing waiting unless
 * overridden, plus MockTransport, whose every send reports zero bytes and every receive fails.
 */
#include "korvane/session/transport.hpp"

namespace korvane::session {

Transport::~Transport() = default;

std::optional<Result<std::pair<std::size_t, Endpoint>>> Transport::try_recv_from(
    std::span<std::uint8_t>) {
    return std::nullopt;
}

asio::awaitable<Result<std::size_t>> MockTransport::send_to(ByteView, Endpoint) {
    co_return std::size_t{0};
}

asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> MockTransport::recv_from(
    std::span<std::uint8_t>) {
    co_return fail("Mock transport");
}

}  // namespace korvane::session
