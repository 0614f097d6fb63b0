#pragma once
// Validated server packets that arrived ahead of the next expected sequence.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "korvane/session/types.hpp"

namespace korvane::session {

// Holds at most one packet per server sequence; the first copy stays.
class OutOfOrderBuffer {
  public:
    // Stores `packet` under its header sequence unless one is held there already; true when it
    // was stored.
    bool insert(InboundPacket packet);

    // Removes and returns the packet held under `sequence`, if any.
    std::optional<InboundPacket> take(std::uint32_t sequence);

    // True when a packet is held under `sequence`.
    bool contains(std::uint32_t sequence) const { return packets_.contains(sequence); }
    std::size_t size() const noexcept { return packets_.size(); }
    bool empty() const noexcept { return packets_.empty(); }

  private:
    std::map<std::uint32_t, InboundPacket> packets_;
};

}  // namespace korvane::session
