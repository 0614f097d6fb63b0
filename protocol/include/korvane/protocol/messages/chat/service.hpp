#pragma once
// Chat-service text encoding.

#include <string_view>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// Writes `text` (UTF-8; invalid bytes read as U+FFFD) as UTF-16: a one-byte count of code units
// below 0x80, otherwise two bytes ((n >> 8) | 0x80, n & 0xFF); then each code unit as a
// little-endian u16. No padding, no terminator. Refuses more than 0x7FFF code units.
void write_utf16_string(Bytes& out, std::string_view text);

}  // namespace korvane::protocol
