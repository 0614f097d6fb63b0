/*
 * Keeps copies of sent client datagrams with their destinations, keyed by sequence, so they can be
 * sent again on request. Entries are dropped when the cache grows past kCapacity and when an
 * acknowledgement covers them.
 */
#include "korvane/session/retransmit_cache.hpp"

namespace korvane::session {

void RetransmitCache::offer(const protocol::PacketHeader& header, ByteView datagram,
                            const Endpoint& destination) {
    // Sequences 0 and 1 belong to control and connection-setup packets, and a retransmit
    // request is never itself retransmitted.
    if (header.sequence < 2 || (header.flags & protocol::packet_flags::REQUEST_RETRANSMIT)) return;
    // A sequence already cached keeps its first datagram.
    if (entries_.contains(header.sequence)) return;
    // Once the cache is over kCapacity, the entries at the front of the key order, which are the
    // lowest sequences, are dropped first.
    entries_.emplace(header.sequence,
                     CachedPacket{Bytes(datagram.begin(), datagram.end()), destination});
    while (entries_.size() > kCapacity) entries_.erase(entries_.begin());
}

void RetransmitCache::acknowledge(std::uint32_t sequence) {
    // Drops every entry whose sequence is below `sequence` in plain numeric order. The
    // acknowledged sequence itself stays.
    entries_.erase(entries_.begin(), entries_.lower_bound(sequence));
}

const CachedPacket* RetransmitCache::find(std::uint32_t sequence) const {
    const auto it = entries_.find(sequence);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace korvane::session
