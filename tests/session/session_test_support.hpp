#pragma once
// Shared helpers of the session unit tests: running a coroutine to completion, a scripted
// in-memory transport, server packet builders and a log capture.

#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/crypto/isaac.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/session.hpp"
#include "korvane/session/testing/session_peer.hpp"

namespace korvane::session {

// Readable test failure output for events.
inline void PrintTo(const SessionEvent& event, std::ostream* out) {
    if (const auto* message = event.message()) {
        *out << "Message" << hex_list(message->data);
    } else {
        *out << "TimeSync(" << event.time_sync()->time << ")";
    }
}

}  // namespace korvane::session

namespace korvane::session::testing_support {

namespace pf = protocol::packet_flags;
using protocol::FragmentHeader;
using protocol::PacketHeader;

inline Endpoint endpoint(const char* address, unsigned short port) {
    return Endpoint(asio::ip::make_address(address), port);
}
inline const Endpoint kServer = endpoint("127.0.0.1", 9000);
inline const Endpoint kActivation = endpoint("127.0.0.1", 9001);

// Runs `task` on `ctx` until it completes and returns its result.
template <class T>
T block_on(asio::io_context& ctx, asio::awaitable<T> task) {
    std::optional<T> result;
    asio::co_spawn(
        ctx,
        [&result, task = std::move(task)]() mutable -> asio::awaitable<void> {
            T value = co_await std::move(task);
            result.emplace(std::move(value));
        },
        asio::detached);
    ctx.restart();
    ctx.run();
    return std::move(*result);
}

// What a ScriptedTransport was given to deliver and what it was asked to send.
struct Wire {
    std::deque<std::pair<Bytes, Endpoint>> incoming;  // delivered oldest first
    std::vector<std::pair<Endpoint, Bytes>> sent;     // (destination, datagram) in send order
    std::optional<Error> send_error;                  // when set, sends fail with it...
    std::size_t sends_before_error = 0;               // ...once this many datagrams have been sent

    // The headers of the sent datagrams, in send order.
    std::vector<PacketHeader> sent_headers() const {
        std::vector<PacketHeader> headers;
        for (const auto& [destination, datagram] : sent) {
            std::size_t pos = 0;
            headers.push_back(PacketHeader::unpack(datagram, pos).value());
        }
        return headers;
    }
};

// An in-memory transport over a Wire shared with the test. Completes every operation at once;
// a receive with nothing scripted fails with "Empty".
class ScriptedTransport final : public Transport {
  public:
    explicit ScriptedTransport(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}

    asio::awaitable<Result<std::size_t>> send_to(ByteView datagram, Endpoint destination) override {
        if (wire_->send_error && wire_->sent.size() >= wire_->sends_before_error) {
            co_return std::unexpected(*wire_->send_error);
        }
        wire_->sent.emplace_back(destination, Bytes(datagram.begin(), datagram.end()));
        co_return datagram.size();
    }

    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override {
        if (wire_->incoming.empty()) co_return fail("Empty");
        auto [datagram, source] = std::move(wire_->incoming.front());
        wire_->incoming.pop_front();
        const std::size_t n = std::min(datagram.size(), buffer.size());
        std::copy_n(datagram.begin(), n, buffer.begin());
        co_return std::pair{datagram.size(), source};
    }

  private:
    std::shared_ptr<Wire> wire_;
};

// A new_test session whose transport is a ScriptedTransport over `wire`.
inline Session scripted_session(const std::shared_ptr<Wire>& wire) {
    Session session = Session::new_test();
    SessionPeer::transport(session) = std::make_unique<ScriptedTransport>(wire);
    return session;
}

// A server datagram for `header` and `body` with size and plain checksum filled in.
inline Bytes server_packet(PacketHeader header, ByteView body) {
    header.size = static_cast<std::uint16_t>(body.size());
    header.checksum =
        header.calculate_checksum() + Session::calculate_payload_hash(header.flags, body).value();
    Bytes datagram;
    header.pack(datagram);
    put_bytes(datagram, body);
    return datagram;
}

// Like server_packet, with the payload hash masked by `key` and ENCRYPTED_CHECKSUM set.
inline Bytes masked_server_packet(PacketHeader header, ByteView body, std::uint32_t key) {
    header.flags |= pf::ENCRYPTED_CHECKSUM;
    header.size = static_cast<std::uint16_t>(body.size());
    header.checksum = header.calculate_checksum() +
                      (Session::calculate_payload_hash(header.flags, body).value() ^ key);
    Bytes datagram;
    header.pack(datagram);
    put_bytes(datagram, body);
    return datagram;
}

inline PacketHeader header_of(std::uint32_t sequence, std::uint32_t flags) {
    PacketHeader header;
    header.sequence = sequence;
    header.flags = flags;
    return header;
}

// A fragment: its 16-byte header (count, index, size = 16 + data) followed by `data`.
inline Bytes fragment(std::uint32_t sequence, std::uint16_t count, std::uint16_t index,
                      ByteView data) {
    FragmentHeader header;
    header.sequence = sequence;
    header.count = count;
    header.index = index;
    header.size = static_cast<std::uint16_t>(FragmentHeader::kSize + data.size());
    Bytes out;
    header.pack(out);
    put_bytes(out, data);
    return out;
}

// A server packet with `sequence` carrying `payload` as one complete fragment.
inline Bytes single_fragment_packet(std::uint32_t sequence, ByteView payload) {
    return server_packet(header_of(sequence, pf::BLOB_FRAGMENTS), fragment(1, 1, 0, payload));
}

inline Bytes concat(std::initializer_list<ByteView> parts) {
    Bytes out;
    for (const ByteView part : parts) put_bytes(out, part);
    return out;
}

inline Bytes u32_bytes(std::uint32_t value) {
    Bytes out;
    put_u32(out, value);
    return out;
}

// The body of a datagram (everything after its 20-byte header).
inline ByteView body_of(const Bytes& datagram) {
    return ByteView(datagram).subspan(PacketHeader::kSize);
}

// Routes one logger's records to memory while alive, at `level`, as "level|text" lines; the
// logger's own sinks and level come back afterwards.
class LogCapture {
  public:
    explicit LogCapture(spdlog::logger& logger,
                        spdlog::level::level_enum level = spdlog::level::trace)
        : logger_(logger), saved_sinks_(logger.sinks()), saved_level_(logger.level()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(stream_);
        sink->set_pattern("%l|%v");
        logger_.sinks() = {sink};
        logger_.set_level(level);
    }
    ~LogCapture() {
        logger_.sinks() = saved_sinks_;
        logger_.set_level(saved_level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(stream_.str());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

  private:
    spdlog::logger& logger_;
    std::vector<spdlog::sink_ptr> saved_sinks_;
    spdlog::level::level_enum saved_level_;
    std::ostringstream stream_;
};

}  // namespace korvane::session::testing_support
