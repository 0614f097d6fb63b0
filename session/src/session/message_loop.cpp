// Ordered delivery and the message loop.
#include <algorithm>
#include <array>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <bit>
#include <chrono>

#include "fragment_walker.hpp"
#include "korvane/session/log.hpp"
#include "korvane/session/optional_header.hpp"
#include "korvane/session/sequence.hpp"
#include "korvane/session/session.hpp"

namespace korvane::session {

using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

// The buffer is allocated on first use, left uninitialised, and reused for every receive, so each
// call returns the same span.
std::span<std::uint8_t> Session::receive_buffer() {
    if (!receive_buffer_)
        receive_buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kReceiveBufferSize);
    return {receive_buffer_.get(), kReceiveBufferSize};
}

// Turns one ordered server packet into the events it carries. An error from receiving ends the
// call with no events.
asio::awaitable<Result<std::vector<SessionEvent>>> Session::recv_message() {
    Result<InboundPacket> packet = co_await recv_ordered_packet();
    if (!packet) co_return std::unexpected(std::move(packet.error()));
    co_return collect_events(*packet);
}

// Each pass first releases a held packet that is now next in order, then sends control packets
// that are due, and only then waits for a datagram. A true flush result restarts the pass before
// any receive.
asio::awaitable<Result<InboundPacket>> Session::recv_ordered_packet() {
    const std::span<std::uint8_t> buffer = receive_buffer();
    for (;;) {
        if (auto next = out_of_order_packets.take(last_server_sequence + 1)) {
            finalize_ordered_server_packet(*next);
            co_return std::move(*next);
        }
        const Result<bool> flushed = co_await flush_pending_control_packets();
        if (!flushed) co_return std::unexpected(flushed.error());
        if (*flushed) continue;

        Result<std::optional<RawInboundPacket>> received = co_await wait_for_datagram(buffer);
        if (!received) co_return std::unexpected(std::move(received.error()));
        if (!*received) continue;  // a queued control packet became due
        RawInboundPacket& raw = **received;
        if (!validate_received_packet_checksum(raw.header, raw.body)) continue;
        // Ack and retransmit sections are applied before placement, so they take effect even for
        // duplicates and for packets held for later.
        process_received_packet_metadata(raw.header, raw.body);

        InboundPacket packet{raw.header, std::move(raw.body)};
        // A packet that is held or dropped does not end the call; the loop waits for the next one.
        switch (place(packet.header)) {
            case Placement::deliver:
                finalize_ordered_server_packet(packet);
                co_return std::move(packet);
            case Placement::drop:
                break;
            case Placement::hold:
                if (Result<void> held = hold_ahead_of_order(std::move(packet)); !held) {
                    co_return std::unexpected(std::move(held.error()));
                }
                break;
        }
    }
}

// With nothing queued, the call waits for a datagram alone. Otherwise an empty result means the
// earliest control packet fell due before a datagram arrived.
asio::awaitable<Result<std::optional<RawInboundPacket>>> Session::wait_for_datagram(
    std::span<std::uint8_t> buffer) {
    using asio::experimental::awaitable_operators::operator||;
    const std::optional<Instant> due = pending_control_packets.earliest_due();
    if (!due) {
        Result<RawInboundPacket> received =
            co_await receive_accepted(buffer, Arrival::take_waiting);
        if (!received) co_return std::unexpected(std::move(received.error()));
        co_return std::optional<RawInboundPacket>(std::move(*received));
    }
    // Race a datagram against the earliest due control packet. The clock may be a test
    // double, so the timer waits for the remaining duration rather than an absolute time.
    const auto executor = co_await asio::this_coro::executor;
    asio::steady_timer timer(executor);
    // A due time already passed clamps to zero, so an overdue packet wins at once; e.g. a packet
    // due 30 ms ago gets a zero wait.
    timer.expires_after(std::max(std::chrono::steady_clock::duration::zero(), *due - now()));
    std::variant<std::tuple<std::error_code>, Result<RawInboundPacket>> winner =
        co_await (timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable)) ||
                  receive_unless_cancelled(buffer));
    // Index 0 is the timer leg, and the race has cancelled the receive leg.
    if (winner.index() == 0) co_return std::optional<RawInboundPacket>();
    Result<RawInboundPacket>& received = std::get<1>(winner);
    if (!received) co_return std::unexpected(std::move(received.error()));
    co_return std::optional<RawInboundPacket>(std::move(*received));
}

asio::awaitable<Result<RawInboundPacket>> Session::receive_unless_cancelled(
    std::span<std::uint8_t> buffer) {
    // Cancellation from the race is read from the state below rather than thrown into this
    // coroutine.
    co_await asio::this_coro::throw_if_cancelled(false);
    // Suspend once before touching the transport. A race leg that never suspended reports
    // its completion through a posted handler, which the timer could overtake after the
    // datagram had been taken; once suspended, completion is reported at once.
    const auto executor = co_await asio::this_coro::executor;
    co_await asio::post(executor, asio::use_awaitable);
    const auto state = co_await asio::this_coro::cancellation_state;
    // If the timer won while this leg was suspended, no datagram is taken, and the race discards
    // this error result.
    if (state.cancelled() != asio::cancellation_type::none) {
        co_return fail("receive abandoned: a control packet became due");
    }
    // wait_first goes straight to the awaited receive, with no non-blocking attempt first.
    Result<RawInboundPacket> received = co_await receive_accepted(buffer, Arrival::wait_first);
    co_return std::move(received);
}

// Sorts a packet by its sequence distance from the last ordered server sequence: a distance of 0
// or less has been seen, 1 is next, and more is ahead of order.
Session::Placement Session::place(const PacketHeader& header) const {
    // Bare acknowledgements and unsequenced packets (a connect request) stand outside the order.
    if (header.flags == pf::ACK_SEQUENCE ||
        (header.sequence == 0 && !(header.flags & pf::BLOB_FRAGMENTS))) {
        return Placement::deliver;
    }
    const std::int32_t distance = sequence_distance(last_server_sequence, header.sequence);
    if (distance <= 0) {
        log::receive().debug("Server packet {} received again; last ordered sequence is {}",
                             header.sequence, last_server_sequence);
        return Placement::drop;
    }
    return distance == 1 ? Placement::deliver : Placement::hold;
}

// Holds the packet and asks the server to resend, spacing requests by kRetransmitRequestInterval.
// If the sequence is already held, the first packet is kept, but a request can still go out.
Result<void> Session::hold_ahead_of_order(InboundPacket packet) {
    const std::uint32_t sequence = packet.header.sequence;
    out_of_order_packets.insert(std::move(packet));
    if (last_retransmit_request_at &&
        now() - *last_retransmit_request_at <= kRetransmitRequestInterval) {
        return {};  // asked less than a second ago
    }
    return send_request_retransmit(sequence);
}

// Commits a packet delivered in order. Only sequenced packets and fragment packets advance
// last_server_sequence and enable the piggybacked ack. A bare ack changes nothing, a sequence-0
// packet is never acknowledged, and a failure to queue the ack is ignored.
void Session::finalize_ordered_server_packet(const InboundPacket& packet) {
    const PacketHeader& header = packet.header;
    if (header.flags == pf::ACK_SEQUENCE) return;
    if (header.sequence != 0 || (header.flags & pf::BLOB_FRAGMENTS)) {
        last_server_sequence = header.sequence;
        has_server_sequence = true;
    }
    if (header.sequence != 0) (void)queue_ack(header.sequence);
    if (header.flags & pf::ECHO_REQUEST) queue_echo_reply(packet);
}

// Answers an echo request at once with an ECHO_RESPONSE packet that keeps every header field of
// the request except the flags.
void Session::queue_echo_reply(const InboundPacket& packet) {
    const Instant due = now();
    // The 8-byte echo response section: the request's 4-byte value, then four zero bytes.
    std::array<std::uint8_t, 8> section{};
    const OptionalHeaderCursor cursor{packet.body, packet.header.flags};
    // A missing or truncated request value leaves the first four bytes zero, and the reply is
    // still sent.
    if (const auto offset = cursor.find_flag_offset(pf::ECHO_REQUEST);
        offset && fits(packet.body, *offset, 4)) {
        std::copy_n(packet.body.begin() + static_cast<std::ptrdiff_t>(*offset), 4, section.begin());
    }
    PacketHeader reply = packet.header;
    reply.flags = pf::ECHO_RESPONSE;
    auto bytes = build_packet_bytes(reply, section);
    if (!bytes) return;  // a 12-byte body always fits
    // Never cached: the reply carries the server's sequence, not one of the client's.
    pending_control_packets.push(
        {PendingControlPacket::Prebuilt{std::move(*bytes)}, due, server_addr, false});
}

// Turns the sections of an in-order packet into events in a fixed order: the connect request's
// time, the connect response, the time sync value, then one message per completed fragment set.
// Only a failed handshake ends the call with an error.
Result<std::vector<SessionEvent>> Session::collect_events(const InboundPacket& packet) {
    const PacketHeader& header = packet.header;
    const ByteView body = packet.body;
    const OptionalHeaderCursor cursor{body, header.flags};
    std::vector<SessionEvent> events;
    if (header.flags & pf::CONNECT_REQUEST) {
        // The connect request record is read at the payload offset, since payload_offset leaves
        // its 32 bytes out. A record that does not unpack yields no event.
        std::size_t pos = static_cast<std::size_t>(cursor.payload_offset());
        if (const auto request = protocol::ConnectRequestData::unpack(body, pos)) {
            const Result<double> time = handle_handshake_request(*request);
            if (!time) return std::unexpected(time.error());
            events.push_back({SessionEvent::TimeSync{*time}});
        }
    }
    if (header.flags & pf::CONNECT_RESPONSE) apply_connect_response_section(header, body);
    if (header.flags & pf::TIME_SYNC) {
        const auto offset = cursor.find_flag_offset(pf::TIME_SYNC);
        if (offset && fits(body, *offset, 8)) {
            // The 8 bytes are reinterpreted as a double, the time value the packet carries.
            events.push_back(
                {SessionEvent::TimeSync{std::bit_cast<double>(load_u64(body.data() + *offset))}});
        }
    }
    if (header.flags & pf::BLOB_FRAGMENTS) {
        FragmentWalker walker(body, cursor.payload_offset());
        while (const auto fragment = walker.next()) {
            if (!fragment->data) break;  // claims more data than the body holds
            // Fragments that do not complete a message add no event.
            if (auto message = process_fragment(fragment->header, *fragment->data)) {
                events.push_back({SessionEvent::Message{std::move(*message)}});
            }
        }
    }
    return events;
}

}  // namespace korvane::session
