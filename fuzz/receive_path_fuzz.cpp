// The whole receive path: a session, fresh or after a handshake that seeded both keystreams,
// takes a script of datagrams cut from the input through recv_message and recv_packet until
// the script runs dry, and its bookkeeping is checked after every call.
//
// Input: a mode byte (bit 0: handshake first), both keystream seeds (u32 each), a call pattern
// byte (bit i set: call i mod 8 is recv_packet, otherwise recv_message), then datagrams, each
// as: source byte (bits 0-1: 0-1 login port, 2 activation port, 3 a stranger; bits 2-3: 0 as
// is, 1 plain checksum, 2-3 masked; bits 4-7: keys past the head for the mask), clock step
// byte (units of 50 ms), u16 length, the bytes.

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "fuzz_input.hpp"
#include "korvane/session/log.hpp"
#include "korvane/session/session.hpp"
#include "korvane/session/testing/session_peer.hpp"
#include "script_transport.hpp"
#include "server_packets.hpp"

namespace {

using namespace korvane;
using session::Endpoint;
using session::Session;
using session::SessionPeer;

const Endpoint kLogin(asio::ip::make_address_v4("127.0.0.1"), 9000);
const Endpoint kActivation(asio::ip::make_address_v4("127.0.0.1"), 9001);
const Endpoint kStranger(asio::ip::make_address_v4("127.0.0.1"), 9002);

std::deque<fuzz::ScriptedDatagram> read_script(fuzz::FuzzInput& in) {
    std::deque<fuzz::ScriptedDatagram> script;
    while (!in.empty()) {
        const std::uint8_t source = in.u8();
        const std::uint8_t step = in.u8();
        const ByteView bytes = in.bytes(in.u16());
        fuzz::ScriptedDatagram datagram;
        datagram.bytes.assign(bytes.begin(), bytes.end());
        switch (source & 3) {
            case 2: datagram.source = kActivation; break;
            case 3: datagram.source = kStranger; break;
            default: datagram.source = kLogin; break;
        }
        const unsigned seal = (source >> 2) & 3;
        datagram.seal = seal == 0 ? fuzz::Seal::as_is
                        : seal == 1 ? fuzz::Seal::plain
                                    : fuzz::Seal::masked;
        datagram.keys_ahead = source >> 4;
        datagram.clock_step = std::chrono::milliseconds(50 * step);
        script.push_back(std::move(datagram));
    }
    return script;
}

// Runs one receive call to completion; nothing if it never completed.
template <class T>
std::optional<Result<T>> run(asio::io_context& io, asio::awaitable<Result<T>> call) {
    std::optional<Result<T>> result;
    asio::co_spawn(
        io,
        [&result, call = std::move(call)]() mutable -> asio::awaitable<void> {
            result.emplace(co_await std::move(call));
        },
        asio::detached);
    io.restart();
    io.run();
    return result;
}

struct Snapshot {
    std::uint32_t last_server_sequence;
    bool has_server_sequence;
};

Snapshot snapshot(Session& session) {
    return {SessionPeer::last_server_sequence(session), SessionPeer::has_server_sequence(session)};
}

void check_invariants(Session& session, const Snapshot& before, bool delivered) {
    const auto& cache = SessionPeer::cached_packets(session);
    KORVANE_FUZZ_REQUIRE(cache.size() <= session::RetransmitCache::kCapacity);
    for (const auto& [sequence, packet] : cache) {
        KORVANE_FUZZ_REQUIRE(sequence >= 2);
        std::size_t pos = 0;
        const auto header = protocol::PacketHeader::unpack(packet.bytes, pos);
        KORVANE_FUZZ_REQUIRE(header && header->sequence == sequence);
        KORVANE_FUZZ_REQUIRE(!(header->flags & protocol::packet_flags::REQUEST_RETRANSMIT));
    }

    for (const auto& [sequence, message] : SessionPeer::fragment_buffers(session)) {
        // A one-fragment message is delivered at once; a complete one leaves the buffer.
        KORVANE_FUZZ_REQUIRE(message.expected_count != 1);
        KORVANE_FUZZ_REQUIRE(message.received_count() <= message.expected_count);
        if (message.expected_count > 0) {
            KORVANE_FUZZ_REQUIRE(message.received_count() < message.expected_count);
        }
        if (!message.slots.empty()) {
            KORVANE_FUZZ_REQUIRE(message.slots.rbegin()->first < message.expected_count);
        }
    }

    // The last ordered sequence moves only by delivering the next one.
    const Snapshot after = snapshot(session);
    if (after.last_server_sequence != before.last_server_sequence) {
        KORVANE_FUZZ_REQUIRE(delivered);
        KORVANE_FUZZ_REQUIRE(after.last_server_sequence == before.last_server_sequence + 1);
        KORVANE_FUZZ_REQUIRE(after.has_server_sequence);
    }
    if (before.has_server_sequence) KORVANE_FUZZ_REQUIRE(after.has_server_sequence);
}

bool is_empty(const Error& error) { return error.message == "Empty"; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (spdlog::logger* logger : {&session::log::api(), &session::log::send(),
                                   &session::log::receive(), &session::log::auth(),
                                   &session::log::reliability()}) {
        logger->set_level(spdlog::level::off);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(ByteView(data, size));
    const bool handshake = in.u8() & 1;
    const std::uint32_t server_seed = in.u32();
    const std::uint32_t client_seed = in.u32();
    const std::uint8_t pattern = in.u8();

    std::deque<fuzz::ScriptedDatagram> script = read_script(in);
    if (handshake) {
        script.push_front({fuzz::connect_request_packet(server_seed, client_seed), kLogin});
    }

    asio::io_context io;
    Session session = Session::new_test();
    auto clock = std::make_shared<session::ManualClock>();
    session.set_clock(clock);
    fuzz::KeySource keys = [&session](unsigned n) -> std::optional<std::uint32_t> {
        const auto& stream = SessionPeer::s2c_isaac(session);
        if (!stream) return std::nullopt;
        protocol::crypto::Isaac ahead = *stream;
        for (unsigned i = 0; i < n; ++i) ahead.consume_key();
        return ahead.current_key();
    };
    SessionPeer::transport(session) =
        std::make_unique<fuzz::ScriptTransport>(std::move(script), clock, std::move(keys));

    std::vector<std::uint8_t> buffer(1500);
    for (unsigned call = 0;; ++call) {
        const Snapshot before = snapshot(session);
        std::optional<Error> error;
        if (pattern & (1u << (call % 8))) {
            // The bare receive never orders anything, so it never delivers.
            auto result = run(io, session.recv_packet(buffer));
            KORVANE_FUZZ_REQUIRE(result.has_value());
            if (!*result) error = result->error();
            check_invariants(session, before, false);
        } else {
            auto result = run(io, session.recv_message());
            KORVANE_FUZZ_REQUIRE(result.has_value());
            if (!*result) error = result->error();
            check_invariants(session, before, result->has_value());
        }
        if (error && is_empty(*error)) break;
    }
    return 0;
}
