#pragma once
// Hexadecimal renderings of byte runs, for log lines and test fixtures.

#include <optional>
#include <string>
#include <string_view>

#include "korvane/common/bytes.hpp"

namespace korvane {

// Renders bytes as a bracketed list of two-digit upper-case hex numbers: "[0A, FF, 00]".
std::string hex_list(ByteView data);

// Decodes a text of hex digit pairs (either case, no separators) into bytes; nothing when the
// text has an odd length or a character that is not a hex digit.
std::optional<Bytes> from_hex(std::string_view text);

}  // namespace korvane
