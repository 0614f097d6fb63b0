#pragma once
// UTF-8 decoding shared by the string writers.

#include <cstddef>
#include <string_view>

namespace korvane::protocol::text {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `i` and advances `i` past it. A malformed or truncated sequence,
// an overlong form, a surrogate or a value above U+10FFFF yields U+FFFD and advances past its
// maximal valid prefix (at least one byte).
char32_t next_code_point(std::string_view s, std::size_t& i) noexcept;

}  // namespace korvane::protocol::text
