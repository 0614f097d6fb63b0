#pragma once
// The walker over a packet body's optional header sections: the one place that fixes their
// order, sizes and which bytes enter the payload hash.
//
// Present sections follow each other in this order, packed without padding:
//   1 LEADING_SECTION 8 | 2 REQUEST_RETRANSMIT 4+4n | 3 REJECT_RETRANSMIT 4+4n |
//   4 ACK_SEQUENCE 4 | 5 CONNECT_REQUEST 32 | 6 REMAINDER_SECTION rest of body |
//   7 CONNECT_RESPONSE 8 | 8 OPAQUE_SECTION 8 | 9 TIME_SYNC 8 | 10 ECHO_REQUEST 4 |
//   11 ECHO_RESPONSE 8 | 12 TRAILING_SECTION 6
// A list section (2, 3) whose 4-byte count does not fit in the body counts as absent. Every
// other present section takes its nominal size even past the end of the body, so offsets may
// lie beyond it: callers check offset + size <= length before reading.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "korvane/common/bytes.hpp"

namespace korvane::session {

struct OptionalHeaderCursor {
    ByteView data;            // the packet body (the datagram after its 20-byte header)
    std::uint32_t flags = 0;  // the header's flags word

    // Offset of the section of `flag` (one section flag of the table), or nothing when the flag
    // is not set, is not a single section flag, or names a list section whose count does not fit.
    std::optional<std::uint64_t> find_flag_offset(std::uint32_t flag) const noexcept;

    // Offset where the payload (fragments, or the connect request record) begins. The connect
    // request and remainder sections add nothing. May lie beyond the end of the body.
    std::uint64_t payload_offset() const noexcept;

    // Concatenation of every present section that lies wholly inside the body, in table order.
    Bytes hash_bytes() const;

    // Length of the body prefix that `hash_bytes` returns. The hashed sections always form one
    // contiguous run from offset 0: once a section does not fit, every later one lies beyond the
    // body too. Lets hot paths hash the sections in place without copying.
    std::uint64_t hashed_prefix_length() const noexcept;
};

}  // namespace korvane::session
