#include "script_transport.hpp"

#include <algorithm>

#include "server_packets.hpp"

namespace korvane::fuzz {

ScriptTransport::ScriptTransport(std::deque<ScriptedDatagram> script,
                                 std::shared_ptr<session::ManualClock> clock, KeySource keys)
    : script_(std::move(script)), clock_(std::move(clock)), keys_(std::move(keys)) {}

asio::awaitable<Result<std::size_t>> ScriptTransport::send_to(ByteView datagram,
                                                              session::Endpoint) {
    ++sent_;
    co_return datagram.size();
}

asio::awaitable<Result<std::pair<std::size_t, session::Endpoint>>> ScriptTransport::recv_from(
    std::span<std::uint8_t> buffer) {
    if (script_.empty()) co_return fail("Empty");
    ScriptedDatagram next = std::move(script_.front());
    script_.pop_front();
    clock_->advance(next.clock_step);
    if (next.seal == Seal::plain) seal(next.bytes, nullptr);
    if (next.seal == Seal::masked) {
        // Before the handshake there is no stream to take a key from: seal it plainly.
        const std::optional<std::uint32_t> key = keys_(next.keys_ahead);
        seal(next.bytes, key ? &*key : nullptr);
    }
    // Like a datagram socket: the copy is cut to the buffer, the length is the datagram's.
    std::copy_n(next.bytes.begin(), std::min(next.bytes.size(), buffer.size()), buffer.begin());
    co_return std::pair{next.bytes.size(), next.source};
}

}  // namespace korvane::fuzz
