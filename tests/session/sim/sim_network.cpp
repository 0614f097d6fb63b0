/*
 * Drives the simulated world from the session's transport calls. Sends go onto the uplink. Each
 * receive loops: it delivers due uplink datagrams to the server, lets the server tick, moves the
 * server's output onto the downlink and returns the first due downlink datagram. When nothing is
 * due, the clock jumps to the earliest of the server's timer and the two channels' next arrivals,
 * and the run fails once that point passes the deadline.
 */
#include "sim_network.hpp"

#include <algorithm>
#include <cstring>

#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session::sim {

SimNetwork::SimNetwork(ServerConfig config, Impairments impairments, std::uint64_t seed,
                       std::shared_ptr<ManualClock> clock, std::chrono::seconds deadline)
    : clock_(std::move(clock)),
      deadline_(clock_->now() + deadline),
      server_(config, clock_->now()),
      downlink_(impairments, seed),
      uplink_(impairments, seed ^ 0x9e3779b97f4a7c15ULL),
      client_(config.client) {}

void SimNetwork::from_client(ByteView datagram, const Endpoint& destination) {
    // The flags word sits at bytes 4 to 7, so a datagram shorter than 8 bytes is never recorded as
    // a retransmit request.
    if (datagram.size() >= 8 &&
        (load_u32(datagram.data() + 4) & protocol::packet_flags::REQUEST_RETRANSMIT)) {
        request_times_.push_back(clock_->now());
    }
    uplink_.send(clock_->now(),
                 Datagram{Bytes(datagram.begin(), datagram.end()), client_, destination});
}

Result<std::pair<std::size_t, Endpoint>> SimNetwork::to_client(std::span<std::uint8_t> buffer) {
    for (;;) {
        const Instant now = clock_->now();
        while (auto datagram = uplink_.take_due(now)) server_.receive(now, *datagram, outgoing_);
        server_.tick(now, outgoing_);
        for (Datagram& datagram : outgoing_) downlink_.send(now, std::move(datagram));
        outgoing_.clear();
        if (auto datagram = downlink_.take_due(now)) {
            // A datagram longer than `buffer` is truncated, and the returned length is the number
            // of bytes copied.
            const std::size_t length = std::min(buffer.size(), datagram->bytes.size());
            std::memcpy(buffer.data(), datagram->bytes.data(), length);
            return std::pair{length, datagram->from};
        }
        // The run ends only once the downlink is empty, so every scheduled delivery, duplicates
        // included, reaches the session first.
        if (server_.finished() && downlink_.empty()) return fail(std::string(kRunFinished));
        std::optional<Instant> next = server_.next_timer();
        for (const auto& arrival : {downlink_.next_arrival(), uplink_.next_arrival()}) {
            if (arrival && (!next || *arrival < *next)) next = arrival;
        }
        if (!next || *next > deadline_) return fail("simulation stalled");
        // std::max keeps the clock from moving backwards when an event is already overdue.
        clock_->set(std::max(*next, now));
    }
}

asio::awaitable<Result<std::size_t>> SimTransport::send_to(ByteView datagram,
                                                           Endpoint destination) {
    network_->from_client(datagram, destination);
    co_return datagram.size();
}

asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> SimTransport::recv_from(
    std::span<std::uint8_t> buffer) {
    co_return network_->to_client(buffer);
}

}  // namespace korvane::session::sim
