#pragma once
// Control packets waiting for their due time, in the order they were queued.

#include <cstddef>
#include <optional>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/session/types.hpp"

namespace korvane::session {

// A FIFO of PendingControlPacket in which any due entry may leave, the others keeping their
// order. Entries stay until removed; there is no length limit.
class ControlPacketQueue {
  public:
    // Appends `packet` behind every queued entry.
    void push(PendingControlPacket packet);

    // Index of the first entry (in queue order) whose due_at is at or before `now`.
    std::optional<std::size_t> first_due(Instant now) const;
    // The earliest due_at of all entries; nothing when the queue is empty.
    std::optional<Instant> earliest_due() const;

    // Removes the entry at `index`, keeping the order of the others.
    void remove(std::size_t index);

    // An empty byte buffer for a new entry's payload, reusing the storage of a removed entry's
    // payload when one is available (keeps the acknowledgement path free of allocations).
    Bytes spare_buffer();

    PendingControlPacket& operator[](std::size_t index) { return entries_[index]; }
    const PendingControlPacket& operator[](std::size_t index) const { return entries_[index]; }
    PendingControlPacket& front() { return entries_.front(); }
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    static constexpr std::size_t kMaxSpares = 8;

    std::vector<PendingControlPacket> entries_;
    std::vector<Bytes> spares_;  // emptied payload buffers of removed entries
};

}  // namespace korvane::session
