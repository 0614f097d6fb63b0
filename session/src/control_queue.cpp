/*
 * Keeps pending control packets in push order. The same order decides which due packet goes first.
 * earliest_due gives the soonest due time to wait for. remove moves a Deferred payload's buffer
 * into a bounded spare pool, and spare_buffer hands those buffers back for reuse.
 */
#include "korvane/session/control_queue.hpp"

#include <algorithm>
#include <utility>

namespace korvane::session {

void ControlPacketQueue::push(PendingControlPacket packet) {
    entries_.push_back(std::move(packet));
}

std::optional<std::size_t> ControlPacketQueue::first_due(Instant now) const {
    // The whole queue is scanned, so an entry that is due is found even behind entries that are
    // not. For example, entries due at 5 and 3 with now 4 give index 1.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [now](const PendingControlPacket& p) { return p.due_at <= now; });
    if (it == entries_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - entries_.begin());
}

std::optional<Instant> ControlPacketQueue::earliest_due() const {
    const auto it =
        std::min_element(entries_.begin(), entries_.end(),
                         [](const PendingControlPacket& a, const PendingControlPacket& b) {
                             return a.due_at < b.due_at;
                         });
    if (it == entries_.end()) return std::nullopt;
    return it->due_at;
}

// Precondition: index < entries_.size(). Nothing checks it.
void ControlPacketQueue::remove(std::size_t index) {
    const auto it = entries_.begin() + static_cast<std::ptrdiff_t>(index);
    if (auto* deferred = std::get_if<PendingControlPacket::Deferred>(&it->packet);
        deferred && spares_.size() < kMaxSpares) {
        deferred->payload.clear();
        spares_.push_back(std::move(deferred->payload));
    }
    entries_.erase(it);
}

Bytes ControlPacketQueue::spare_buffer() {
    // With no spare buffer left, the caller gets an empty one and must allocate it as it fills.
    if (spares_.empty()) return {};
    Bytes buffer = std::move(spares_.back());
    spares_.pop_back();
    return buffer;
}

}  // namespace korvane::session
