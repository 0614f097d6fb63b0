// Sending datagrams and the control-packet queue.
#include <variant>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "korvane/session/session.hpp"
#include "session/payload_limit.hpp"

namespace korvane::session {

using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

// Sends to the server address; building, sending and caching all happen in send_packet_to_addr.
asio::awaitable<Result<void>> Session::send_packet(PacketHeader header, ByteView payload) {
    Result<void> sent = co_await send_packet_to_addr(server_addr, header, payload);
    co_return sent;
}

asio::awaitable<Result<void>> Session::send_packet_to_addr(Endpoint destination,
                                                           PacketHeader header, ByteView payload) {
    const auto datagram = build_packet_bytes(header, payload);
    if (!datagram) co_return std::unexpected(datagram.error());
    const Result<void> sent = co_await send_raw_packet(destination, *datagram);
    // A failed send returns before caching, so only datagrams the transport accepted are offered
    // to the retransmit cache.
    if (!sent) co_return sent;
    // `header` now holds exactly the header written into the datagram.
    maybe_cache_packet(header, *datagram, destination);
    co_return Result<void>{};
}

asio::awaitable<Result<void>> Session::send_raw_packet(Endpoint destination, ByteView datagram) {
    auto& logger = log::send();
    if (logger.should_log(spdlog::level::trace)) {
        std::size_t pos = 0;
        // Only for the log line: a datagram too short for a header is logged with a
        // default-constructed one.
        const PacketHeader header = PacketHeader::unpack(datagram, pos).value_or(PacketHeader{});
        logger.trace(">>> Outbound to {}: Seq={} ID={} Flags={:X} Size={} Hex: {}", destination,
                     header.sequence, header.id, header.flags, datagram.size(), hex_list(datagram));
    }
    if (capture) {
        // Capture is best effort: a failing file never holds up the connection.
        (void)capture->write_entry(CaptureWriter::kOutbound, destination, datagram);
    }
    // Counted before the transport is asked: these count attempts, not successes.
    bytes_sent += datagram.size();
    last_send_at = now();
    const Result<std::size_t> sent = co_await transport->send_to(datagram, destination);
    // The byte count reported by the transport is dropped; only success or failure is passed on.
    if (!sent) co_return std::unexpected(sent.error());
    co_return Result<void>{};
}

// Sends every queued packet that first_due reports as due, one at a time, and returns whether any
// went out. The first build or send error ends the flush and leaves that entry queued for a later
// call.
asio::awaitable<Result<bool>> Session::flush_pending_control_packets() {
    bool sent = false;
    while (const auto index = pending_control_packets.first_due(now())) {
        // The entry stays queued until its datagram has left; nothing else touches the queue
        // while the send is awaited, so `entry` and views into it stay valid.
        const PendingControlPacket& entry = pending_control_packets[*index];
        ByteView datagram;
        if (const auto* prebuilt = std::get_if<PendingControlPacket::Prebuilt>(&entry.packet)) {
            datagram = prebuilt->bytes;
        } else {
            const auto& deferred = std::get<PendingControlPacket::Deferred>(entry.packet);
            PacketHeader header = deferred.header;
            if (deferred.use_latest_client_sequence) {
                // Stamps the last client sequence handed out: with next_client_sequence 10 the
                // packet carries 9, and before any was handed out it carries 0.
                header.sequence = next_client_sequence == 0 ? 0 : next_client_sequence - 1;
            }
            const Result<void> built =
                build_cleartext_into(flush_scratch_, header, deferred.payload);
            if (!built) co_return std::unexpected(built.error());
            datagram = flush_scratch_;
        }
        const Endpoint destination = entry.destination;
        const Result<void> result = co_await send_raw_packet(destination, datagram);
        if (!result) co_return std::unexpected(result.error());
        if (entry.offer_to_retransmit_cache) {
            std::size_t pos = 0;
            // The header is parsed back from the bytes, since a prebuilt entry has no header
            // object to offer.
            if (const auto header = PacketHeader::unpack(datagram, pos)) {
                maybe_cache_packet(*header, datagram, destination);
            }
        }
        pending_control_packets.remove(*index);
        sent = true;
    }
    co_return sent;
}

Result<void> Session::queue_ack(std::uint32_t server_sequence) {
    PacketHeader header;
    header.flags = pf::ACK_SEQUENCE;
    header.id = client_id;
    // Reuses a buffer the queue hands back; the four-byte payload needs no size check.
    Bytes payload = pending_control_packets.spare_buffer();
    put_u32(payload, server_sequence);
    pending_control_packets.push(
        {PendingControlPacket::Deferred{std::move(payload), header, true}, now(), server_addr});
    return {};
}

Result<void> Session::queue_deferred_cleartext_control_packet(PacketHeader header, ByteView payload,
                                                              Endpoint destination, Instant due_at,
                                                              bool use_latest_client_sequence) {
    // Oversized payloads are refused before anything is queued; accepted ones are copied, so the
    // caller's view need not outlive the call.
    if (payload.size() > kMaxBody) return payload_too_large(payload.size());
    pending_control_packets.push(
        {PendingControlPacket::Deferred{Bytes(payload.begin(), payload.end()), header,
                                        use_latest_client_sequence},
         due_at, destination});
    return {};
}

std::optional<Bytes> Session::process_fragment(const protocol::FragmentHeader& header,
                                               ByteView data) {
    return fragment_buffers.process(header, data);
}

}  // namespace korvane::session
