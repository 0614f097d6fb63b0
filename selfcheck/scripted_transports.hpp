#pragma once
// In-memory transports for the scenarios: they replay scripted datagrams and record what the
// session sends. Copies of a transport share its lists, so a scenario keeps one copy to read
// what was sent after moving the other into the session.

#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "korvane/session/transport.hpp"

namespace korvane::selfcheck {

using session::Endpoint;

// A datagram the session sent, with its destination.
using SentEntry = std::pair<Endpoint, Bytes>;

// Shared, locked record of sent datagrams.
class SentLog {
public:
    void append(const Endpoint& destination, ByteView datagram);
    std::vector<SentEntry> entries() const;
    std::vector<Bytes> packets() const;

private:
    mutable std::mutex mutex_;
    std::vector<SentEntry> entries_;
};

// Delivers its scripted datagrams oldest first, each from `addr`; "Empty" once they run out.
class ScriptedTransport : public session::Transport {
public:
    ScriptedTransport(std::vector<Bytes> packets, Endpoint addr);

    // Copies of every datagram sent so far, with destinations, in send order.
    std::vector<SentEntry> sent_entries() const { return sent_->entries(); }
    // Copies of every datagram sent so far, in send order.
    std::vector<Bytes> sent_packets() const { return sent_->packets(); }

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint destination) override;
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override;

private:
    struct Incoming {
        std::mutex mutex;
        std::deque<Bytes> packets;
    };
    Endpoint addr_;
    std::shared_ptr<SentLog> sent_;
    std::shared_ptr<Incoming> incoming_;
};

// Delivers scripted (datagram, source) pairs in order; "Empty" once they run out.
class SequencedTransport : public session::Transport {
public:
    explicit SequencedTransport(std::vector<std::pair<Bytes, Endpoint>> packets);

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint destination) override;
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override;

private:
    struct Incoming {
        std::mutex mutex;
        std::deque<std::pair<Bytes, Endpoint>> packets;
    };
    std::shared_ptr<SentLog> sent_;
    std::shared_ptr<Incoming> incoming_;
};

// Copies `datagram` to the start of `buffer` and returns its length; a datagram longer than the
// buffer is cut to the buffer, as a datagram socket would.
std::size_t deliver(ByteView datagram, std::span<std::uint8_t> buffer);

}  // namespace korvane::selfcheck
