/*
 * Holds server packets that arrived ahead of the next expected sequence, in a container keyed by
 * sequence, until the receive loop takes the one it needs.
 */
#include "korvane/session/out_of_order_buffer.hpp"

#include <utility>

namespace korvane::session {

bool OutOfOrderBuffer::insert(InboundPacket packet) {
    const std::uint32_t sequence = packet.header.sequence;
    // A sequence already held keeps its first packet, and insert returns false.
    return packets_.try_emplace(sequence, std::move(packet)).second;
}

std::optional<InboundPacket> OutOfOrderBuffer::take(std::uint32_t sequence) {
    auto node = packets_.extract(sequence);
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
}

}  // namespace korvane::session
