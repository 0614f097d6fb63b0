// Session construction.
#include <asio/ip/address_v4.hpp>
#include <asio/this_coro.hpp>
#include <utility>

#include "korvane/session/log.hpp"
#include "korvane/session/session.hpp"

namespace korvane::session {

// Both activity instants start at the clock's current time, and the session first expects packets
// from the server address itself.
Session::Session(std::unique_ptr<Transport> owned_transport, Endpoint server,
                 std::shared_ptr<const Clock> clock)
    : last_receive_at(clock->now()),
      last_send_at(last_receive_at),
      server_addr(server),
      expected_source(server),
      transport(std::move(owned_transport)),
      clock_(std::move(clock)) {}

Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

asio::awaitable<Result<Session>> Session::create(Endpoint server) {
    const auto executor = co_await asio::this_coro::executor;
    // The unspecified address of the server's own family, so IPv6 servers are reachable too.
    const Endpoint local(server.protocol(), 0);
    auto udp = UdpTransport::bind(executor, local);
    if (!udp) co_return std::unexpected(std::move(udp.error()));
    // A buffer size the socket refuses is only logged; the session is still created on the bound
    // socket.
    if (auto sized = (*udp)->set_receive_buffer_size(kSocketReceiveBufferBytes); !sized) {
        log::api().warn("failed to set UDP receive buffer size to {} bytes: {}",
                        kSocketReceiveBufferBytes, sized.error());
    }
    co_return new_with_transport(std::move(*udp), server);
}

// Every session made here runs on a SteadyClock until set_clock replaces it.
Session Session::new_with_transport(std::unique_ptr<Transport> transport, Endpoint server) {
    return Session(std::move(transport), server, std::make_shared<SteadyClock>());
}

// Builds a session over a MockTransport aimed at loopback port 9000, with the client sequence
// starting at 1.
Session Session::new_test() {
    Session session = new_with_transport(std::make_unique<MockTransport>(),
                                         Endpoint(asio::ip::make_address_v4("127.0.0.1"), 9000));
    session.next_client_sequence = 1;
    return session;
}

void Session::set_capture(CaptureWriter writer) {
    capture = std::move(writer);
}

// Instants already stored, such as last_receive_at, were read from the previous clock.
void Session::set_clock(std::shared_ptr<const Clock> clock) {
    clock_ = std::move(clock);
}

}  // namespace korvane::session
