#pragma once
// Joins the fragments of multi-fragment game messages.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session {

// The fragments of one message received so far. Only filled slots are stored, so a fragment
// that declares a huge count costs what it carries, not one slot per declared fragment.
struct PartialMessage {
    // The fragment count the message is being collected for.
    std::uint16_t expected_count = 0;
    // Filled slots by fragment index (every index is below expected_count).
    std::map<std::uint16_t, Bytes> slots;

    // How many slots are filled; never above expected_count.
    std::size_t received_count() const noexcept { return slots.size(); }
};

// Partial messages keyed by fragment sequence. An entry lives from a message's first fragment
// until its last missing one arrives; there is no timeout.
class Reassembler {
  public:
    // Takes one fragment and its data. Returns the whole message when this fragment completes
    // one: at once for a count of 1, otherwise the slots joined in index order. A changed count
    // for a known sequence restarts that message (with a warning); out-of-range indexes and
    // repeated indexes are ignored.
    std::optional<Bytes> process(const protocol::FragmentHeader& header, ByteView data);

    // The partial message of `sequence`, or null.
    const PartialMessage* find(std::uint32_t sequence) const;
    // True when a partial message of `sequence` exists.
    bool contains(std::uint32_t sequence) const { return messages_.contains(sequence); }
    std::size_t size() const noexcept { return messages_.size(); }
    bool empty() const noexcept { return messages_.empty(); }

    // Partial messages as (sequence, message) pairs, in no particular order.
    auto begin() const { return messages_.begin(); }
    auto end() const { return messages_.end(); }

  private:
    std::unordered_map<std::uint32_t, PartialMessage> messages_;
};

}  // namespace korvane::session
