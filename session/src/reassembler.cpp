/*
 * Rebuilds messages split into fragments, keyed by the fragment header's sequence. Each partial
 * message keeps one slot per fragment index. Once every slot is filled, the slots are joined in
 * iteration order, the entry is erased and the whole message is returned.
 */
#include "korvane/session/reassembler.hpp"

#include "korvane/session/log.hpp"

namespace korvane::session {

std::optional<Bytes> Reassembler::process(const protocol::FragmentHeader& header, ByteView data) {
    // A one-fragment message is copied out at once and never stored.
    if (header.count == 1) return Bytes(data.begin(), data.end());

    auto [it, inserted] = messages_.try_emplace(header.sequence);
    PartialMessage& message = it->second;
    if (inserted) {
        message.expected_count = header.count;
    } else if (message.expected_count != header.count) {
        log::send().warn(
            "Fragment count mismatch for Seq {}: expected {}, got {}. Resetting reassembler.",
            header.sequence, message.expected_count, header.count);
        message.slots.clear();
        message.expected_count = header.count;
    }
    // An index outside the count is ignored, e.g. index 3 when the count is 3.
    if (header.index >= message.expected_count) return std::nullopt;
    message.slots.try_emplace(header.index, data.begin(), data.end());  // the first copy stays
    if (message.received_count() < message.expected_count) return std::nullopt;

    std::size_t total = 0;
    for (const auto& [index, slot] : message.slots) total += slot.size();
    Bytes joined;
    joined.reserve(total);
    for (const auto& [index, slot] : message.slots) put_bytes(joined, slot);
    messages_.erase(it);
    return joined;
}

const PartialMessage* Reassembler::find(std::uint32_t sequence) const {
    const auto it = messages_.find(sequence);
    return it == messages_.end() ? nullptr : &it->second;
}

}  // namespace korvane::session
