#pragma once
// The body size limit shared by the packet builders and the control-packet queue.

#include <fmt/format.h>

#include <cstddef>
#include <expected>

#include "korvane/common/error.hpp"

namespace korvane::session {

// The largest body the header's 16-bit size field can describe.
inline constexpr std::size_t kMaxBody = 65535;

// The error for a body of `length` bytes over kMaxBody.
inline std::unexpected<Error> payload_too_large(std::size_t length) {
    return fail(fmt::format("packet payload too large: {} bytes exceeds u16::MAX", length));
}

}  // namespace korvane::session
