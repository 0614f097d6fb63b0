#pragma once
// Sent packets kept until the server acknowledges them, so they can be sent again on request.

#include <cstddef>
#include <cstdint>
#include <map>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/types.hpp"

namespace korvane::session {

// Ordered by client sequence. Invariants: at most kCapacity entries; no entry for sequence 0
// or 1; no entry for a retransmit request.
class RetransmitCache {
  public:
    static constexpr std::size_t kCapacity = 512;

    // Keeps a copy of `datagram` (sent to `destination`) under `header.sequence` when the packet
    // is eligible and no entry exists for that sequence yet (the first copy stays); then evicts
    // the lowest sequences beyond kCapacity.
    void offer(const protocol::PacketHeader& header, ByteView datagram,
               const Endpoint& destination);

    // Drops every entry whose sequence is strictly below `sequence` (unsigned comparison).
    void acknowledge(std::uint32_t sequence);

    // The entry for `sequence`, or null.
    const CachedPacket* find(std::uint32_t sequence) const;
    // True when an entry for `sequence` exists.
    bool contains(std::uint32_t sequence) const { return entries_.contains(sequence); }
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }

    // Entries in ascending sequence order.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::map<std::uint32_t, CachedPacket> entries_;
};

}  // namespace korvane::session
