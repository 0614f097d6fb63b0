// Inbound intake: source filter, checksum validation, reliability sections, bare receive.
#include <algorithm>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "korvane/session/optional_header.hpp"
#include "korvane/session/session.hpp"
#include "sequence_text.hpp"

namespace korvane::session {

using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

// Receives the next datagram from an accepted source, taking one that is already waiting if there
// is one. It does no checksum check and no section processing.
asio::awaitable<Result<RawInboundPacket>> Session::recv_raw_packet_with_addr(
    std::span<std::uint8_t> buffer) {
    Result<RawInboundPacket> packet = co_await receive_accepted(buffer, Arrival::take_waiting);
    co_return std::move(packet);
}

// take_waiting first tries a non-blocking read and awaits only when nothing is waiting; wait_first
// always awaits. Datagrams from rejected sources are skipped and the loop reads again, while a
// transport error or a short datagram ends the call.
asio::awaitable<Result<RawInboundPacket>> Session::receive_accepted(std::span<std::uint8_t> buffer,
                                                                    Arrival arrival) {
    for (;;) {
        std::optional<Result<std::pair<std::size_t, Endpoint>>> ready;
        if (arrival == Arrival::take_waiting) ready = transport->try_recv_from(buffer);
        Result<std::pair<std::size_t, Endpoint>> received;
        if (ready) {
            received = std::move(*ready);
        } else {
            received = co_await transport->recv_from(buffer);
        }
        if (!received) co_return std::unexpected(received.error());
        const Endpoint source = received->second;
        if (!accept_source(source)) continue;
        // The reported size is clamped to the buffer.
        const ByteView datagram(buffer.data(), std::min(received->first, buffer.size()));
        if (datagram.size() < PacketHeader::kSize) co_return fail("Packet too short");
        // Only datagrams that passed the source and length checks are counted and captured.
        record_inbound(datagram, source);

        std::size_t pos = 0;
        RawInboundPacket packet;
        // The length check above ensures the header's kSize bytes are there for unpack.
        packet.header = *PacketHeader::unpack(datagram, pos);
        // The body is everything after the header; the header's size field is not compared with
        // it.
        packet.body.assign(datagram.begin() + PacketHeader::kSize, datagram.end());
        packet.source = source;
        auto& logger = log::receive();
        if (logger.should_log(spdlog::level::trace)) {
            logger.trace("<<< Inbound from {}: Seq={} ID={} Flags={:X} Size={} Hex: {}", source,
                         packet.header.sequence, packet.header.id, packet.header.flags,
                         datagram.size(), hex_list(datagram));
        }
        co_return std::move(packet);
    }
}

// Before activation, both the expected source and the activation address are accepted. The
// activation address is the server port plus one, set during the handshake. The first packet from
// it makes it the only expected source from then on.
bool Session::accept_source(const Endpoint& source) {
    if (activation_addr && *activation_addr == source) {
        log::receive().debug(
            "Inbound packet confirmed activation source {}; switching expected source from {}",
            source, expected_source);
        expected_source = source;
        activation_addr.reset();
        return true;
    }
    if (source == expected_source) return true;
    if (activation_addr) {
        log::receive().warn("Ignoring inbound packet from unexpected source {}; expected {} or {}",
                            source, expected_source, *activation_addr);
    } else {
        log::receive().warn("Ignoring inbound packet from unexpected source {}; expected {}",
                            source, expected_source);
    }
    return false;
}

void Session::record_inbound(ByteView datagram, const Endpoint& source) {
    bytes_received += datagram.size();
    last_receive_at = now();
    if (capture) {
        // Capture is best effort: a failing file never holds up the connection.
        (void)capture->write_entry(CaptureWriter::kInbound, source, datagram);
    }
}

// Accepts a packet whose checksum equals header hash plus payload hash. For a masked packet, it
// instead recovers the key and accepts it if the server keystream can find that key, then consumes
// it. Example: header hash 0x10, payload hash 0x5 and key 0x3 give a checksum of 0x10 + (0x5 ^
// 0x3) = 0x16, and (0x16 - 0x10) ^ 0x5 recovers 0x3. All arithmetic wraps modulo 2^32.
bool Session::validate_received_packet_checksum(const PacketHeader& header, ByteView body) {
    const std::uint32_t header_hash = header.calculate_checksum();
    // Cannot fail for any body; 0 keeps the comparison honest if it ever did.
    const std::uint32_t payload_hash = calculate_payload_hash(header.flags, body).value_or(0);
    if (header.flags & pf::ENCRYPTED_CHECKSUM) {
        // Without the server keystream, which the handshake request sets up, a masked packet
        // cannot be checked and is dropped.
        if (!s2c_isaac) {
            log::receive().warn(
                "Inbound encrypted packet received before S2C ISAAC was initialized: Seq={} "
                "ID={} Flags={:X}",
                header.sequence, header.id, header.flags);
            return false;
        }
        // Inverts the sender's checksum = header_hash + (payload_hash ^ key).
        const std::uint32_t key = (header.checksum - header_hash) ^ payload_hash;
        if (s2c_isaac->search(key)) {
            s2c_isaac->consume_key_value(key);
            return true;
        }
    } else if (header_hash + payload_hash == header.checksum) {
        return true;
    }
    log::receive().debug("Inbound packet checksum failed: Seq={} ID={} Flags={:X} Checksum={:08X}",
                         header.sequence, header.id, header.flags, header.checksum);
    return false;
}

// Applies the reliability sections: an in-bounds ack sequence is acknowledged, and a request list
// makes the listed sequences go out again.
void Session::process_received_packet_metadata(const PacketHeader& header, ByteView body) {
    if (header.flags & pf::ACK_SEQUENCE) {
        const OptionalHeaderCursor cursor{body, header.flags};
        const auto offset = cursor.find_flag_offset(pf::ACK_SEQUENCE);
        if (offset && fits(body, *offset, 4)) acknowledge_sequence(load_u32(body.data() + *offset));
    }
    if (header.flags & pf::REQUEST_RETRANSMIT) {
        if (const auto list = read_sequence_list(body, header.flags, pf::REQUEST_RETRANSMIT)) {
            retransmit_sequences(*list);
        }
    }
    // A refusal is only reported; nothing else depends on it.
    auto& logger = log::receive();
    // The reject list is only read when warnings are logged at all.
    if ((header.flags & pf::REJECT_RETRANSMIT) && logger.should_log(spdlog::level::warn)) {
        if (const auto list = read_sequence_list(body, header.flags, pf::REJECT_RETRANSMIT)) {
            logger.warn("Server rejected retransmit for S2C sequences: {}",
                        sequence_list_text(*list));
        }
    }
}

// Applies the reliability sections to the raw packet and returns it with its source.
asio::awaitable<Result<RawInboundPacket>> Session::recv_packet_with_addr(
    std::span<std::uint8_t> buffer) {
    Result<RawInboundPacket> received = co_await recv_raw_packet_with_addr(buffer);
    if (!received) co_return std::move(received);
    process_received_packet_metadata(received->header, received->body);
    // The checksum is not verified here, but a masked packet still used one key.
    if ((received->header.flags & pf::ENCRYPTED_CHECKSUM) && s2c_isaac) s2c_isaac->consume_key();
    co_return std::move(received);
}

// Works like recv_packet_with_addr but drops the source.
asio::awaitable<Result<InboundPacket>> Session::recv_packet(std::span<std::uint8_t> buffer) {
    Result<RawInboundPacket> received = co_await recv_packet_with_addr(buffer);
    if (!received) co_return std::unexpected(std::move(received.error()));
    co_return InboundPacket{received->header, std::move(received->body)};
}

}  // namespace korvane::session
