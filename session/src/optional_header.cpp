/*
 * Locates the optional sections of a packet body from the header flags. Sections sit back to back
 * in a fixed order: an 8-byte leading section, two counted sequence lists, then the sections of
 * kFixedSectionOrder. Each of those has a fixed size, except the remainder section, which runs to
 * the end of the body. find_flag_offset, payload_offset and hashed_prefix_length each walk that
 * order from offset 0 but treat short bodies differently. The first can return offsets past the
 * end. The second sums sizes and looks at the body only for list counts. The third stops at the
 * last section that fits.
 */
#include "korvane/session/optional_header.hpp"

#include <algorithm>

#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session {

namespace pf = protocol::packet_flags;

namespace {

// Size of the fixed-size section of `flag` (orders 4, 5, 7-12); 0 for any other bit.
std::uint64_t fixed_section_size(std::uint32_t flag) noexcept {
    switch (flag) {
        case pf::ACK_SEQUENCE:
            return 4;
        case pf::CONNECT_REQUEST:
            return 32;
        case pf::CONNECT_RESPONSE:
            return 8;
        case pf::OPAQUE_SECTION:
            return 8;
        case pf::TIME_SYNC:
            return 8;
        case pf::ECHO_REQUEST:
            return 4;
        case pf::ECHO_RESPONSE:
            return 8;
        case pf::TRAILING_SECTION:
            return 6;
        default:
            return 0;
    }
}

// The flags of orders 4 to 12 in table order.
constexpr std::uint32_t kFixedSectionOrder[] = {
    pf::ACK_SEQUENCE,     pf::CONNECT_REQUEST, pf::REMAINDER_SECTION,
    pf::CONNECT_RESPONSE, pf::OPAQUE_SECTION,  pf::TIME_SYNC,
    pf::ECHO_REQUEST,     pf::ECHO_RESPONSE,   pf::TRAILING_SECTION};

// Advances `p` past the list section at `p` when its count fits; true when the section counts
// as present.
bool skip_list_section(ByteView data, std::uint64_t& p) noexcept {
    // A list whose 4-byte count lies past the body is treated as absent and p stays put, so later
    // sections start where the list would have.
    if (p + 4 > data.size()) return false;
    // A count of 3 moves p by 4 + 3 * 4 = 16. Widening to 64 bits keeps 4 * count from wrapping,
    // though p may end up past the body.
    p += 4 + 4 * std::uint64_t{load_u32(data.data() + p)};
    return true;
}

}  // namespace

// Returns where the section for `flag` starts, or nullopt when the flag is unset or its list count
// is cut off. Fixed sections get an offset even when the body is too short to hold them, so
// callers check with fits before reading. Example: with LEADING_SECTION, ACK_SEQUENCE and a
// REQUEST_RETRANSMIT list of two entries, the list is at 8 and the ack at 8 + 4 + 8 = 20.
std::optional<std::uint64_t> OptionalHeaderCursor::find_flag_offset(
    std::uint32_t flag) const noexcept {
    const std::uint64_t length = data.size();
    std::uint64_t p = 0;
    if (flags & pf::LEADING_SECTION) {
        if (flag == pf::LEADING_SECTION) return 0;
        p = 8;
    }
    for (const std::uint32_t list : {pf::REQUEST_RETRANSMIT, pf::REJECT_RETRANSMIT}) {
        if ((flags & list) && p + 4 <= length) {
            if (flag == list) return p;
            skip_list_section(data, p);
        }
    }
    for (const std::uint32_t section : kFixedSectionOrder) {
        if (!(flags & section)) continue;
        if (flag == section) return p;
        // The remainder section takes the rest of the body, so any section after it starts at the
        // body's end, or stays at p if p had already passed it.
        p = section == pf::REMAINDER_SECTION ? std::max(p, length)
                                             : p + fixed_section_size(section);
    }
    return std::nullopt;
}

// Returns the offset of the data after the sized sections, where the connect request record and
// the fragments are read. The connect request and remainder sections add nothing here, so their
// bytes begin at this offset.
std::uint64_t OptionalHeaderCursor::payload_offset() const noexcept {
    std::uint64_t p = (flags & pf::LEADING_SECTION) ? 8 : 0;
    if (flags & pf::REQUEST_RETRANSMIT) skip_list_section(data, p);
    if (flags & pf::REJECT_RETRANSMIT) skip_list_section(data, p);
    for (const std::uint32_t section : kFixedSectionOrder) {
        if (section == pf::CONNECT_REQUEST || section == pf::REMAINDER_SECTION) continue;
        if (flags & section) p += fixed_section_size(section);
    }
    return p;
}

// Returns the length of the body prefix covered by whole sections, which is what the payload hash
// covers. Unlike payload_offset, it counts the 32-byte connect request and the remainder. Example:
// flags LEADING_SECTION and ACK_SEQUENCE over a 10-byte body: the leading section ends at 8, the
// ack would end at 12 > 10, so the result is 8.
std::uint64_t OptionalHeaderCursor::hashed_prefix_length() const noexcept {
    const std::uint64_t length = data.size();
    std::uint64_t p = 0;
    std::uint64_t end = 0;  // end of the last section that lies wholly inside the body
    const auto take = [&](std::uint64_t size) {
        if (p + size <= length) end = p + size;
        p += size;
    };
    if (flags & pf::LEADING_SECTION) take(8);
    for (const std::uint32_t list : {pf::REQUEST_RETRANSMIT, pf::REJECT_RETRANSMIT}) {
        if ((flags & list) && p + 4 <= length)
            take(4 + 4 * std::uint64_t{load_u32(data.data() + p)});
    }
    for (const std::uint32_t section : kFixedSectionOrder) {
        if (!(flags & section)) continue;
        // The remainder takes whatever is left, or 0 when p is already at or past the end.
        take(section == pf::REMAINDER_SECTION ? (p < length ? length - p : 0)
                                              : fixed_section_size(section));
    }
    return end;
}

Bytes OptionalHeaderCursor::hash_bytes() const {
    // The prefix never exceeds data.size(), since end is only set for sections that fit.
    const auto n = static_cast<std::size_t>(hashed_prefix_length());
    return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace korvane::session
