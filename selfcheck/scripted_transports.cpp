/*
 * Two fake transports stand in for a socket. send_to records each outgoing datagram and its
 * destination in a shared SentLog and reports the full length as sent. recv_from takes the oldest
 * scripted datagram under a mutex, copies it into the caller's buffer and returns the copied
 * length with a source address. Once the script runs out, recv_from fails with "Empty".
 */
#include "scripted_transports.hpp"

#include <algorithm>

namespace korvane::selfcheck {

void SentLog::append(const Endpoint& destination, ByteView datagram) {
    const std::lock_guard lock(mutex_);
    // The bytes are copied because the view may not outlive the call.
    entries_.emplace_back(destination, Bytes(datagram.begin(), datagram.end()));
}

std::vector<SentEntry> SentLog::entries() const {
    const std::lock_guard lock(mutex_);
    // A copy is returned under the lock, so a scenario can read it while the session keeps
    // appending.
    return entries_;
}

std::vector<Bytes> SentLog::packets() const {
    const std::lock_guard lock(mutex_);
    std::vector<Bytes> out;
    out.reserve(entries_.size());
    // Destinations are dropped here; use entries() to keep them.
    for (const auto& entry : entries_) out.push_back(entry.second);
    return out;
}

std::size_t deliver(ByteView datagram, std::span<std::uint8_t> buffer) {
    // The copied length is returned, not the datagram's length, and truncation is silent. For
    // example, a 1500-byte datagram delivered into a 512-byte buffer returns 512.
    const std::size_t n = std::min(datagram.size(), buffer.size());
    std::copy_n(datagram.begin(), n, buffer.begin());
    return n;
}

ScriptedTransport::ScriptedTransport(std::vector<Bytes> packets, Endpoint addr)
    : addr_(addr), sent_(std::make_shared<SentLog>()), incoming_(std::make_shared<Incoming>()) {
    // The packets are moved into the shared deque, so every copy of this transport drains the same
    // queue.
    incoming_->packets.assign(std::make_move_iterator(packets.begin()),
                              std::make_move_iterator(packets.end()));
}

asio::awaitable<Result<std::size_t>> ScriptedTransport::send_to(ByteView datagram,
                                                                 Endpoint destination) {
    sent_->append(destination, datagram);
    // Sending never fails here.
    co_return datagram.size();
}

asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> ScriptedTransport::recv_from(
    std::span<std::uint8_t> buffer) {
    Bytes datagram;
    {
        const std::lock_guard lock(incoming_->mutex);
        if (incoming_->packets.empty()) co_return fail("Empty");
        // Only the pop happens under the lock. The buffer copy in deliver runs on the local
        // datagram after the lock is released.
        datagram = std::move(incoming_->packets.front());
        incoming_->packets.pop_front();
    }
    // Every datagram appears to come from addr_.
    co_return std::pair{deliver(datagram, buffer), addr_};
}

SequencedTransport::SequencedTransport(std::vector<std::pair<Bytes, Endpoint>> packets)
    : sent_(std::make_shared<SentLog>()), incoming_(std::make_shared<Incoming>()) {
    incoming_->packets.assign(std::make_move_iterator(packets.begin()),
                              std::make_move_iterator(packets.end()));
}

asio::awaitable<Result<std::size_t>> SequencedTransport::send_to(ByteView datagram,
                                                                 Endpoint destination) {
    sent_->append(destination, datagram);
    co_return datagram.size();
}

asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> SequencedTransport::recv_from(
    std::span<std::uint8_t> buffer) {
    std::pair<Bytes, Endpoint> next;
    {
        const std::lock_guard lock(incoming_->mutex);
        if (incoming_->packets.empty()) co_return fail("Empty");
        next = std::move(incoming_->packets.front());
        incoming_->packets.pop_front();
    }
    // Each datagram reports its own scripted source, which lets scenarios send from different
    // ports.
    co_return std::pair{deliver(next.first, buffer), next.second};
}

}  // namespace korvane::selfcheck
