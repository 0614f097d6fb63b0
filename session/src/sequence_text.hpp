#pragma once
// Log rendering of sequence lists: "[5, 6]".

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <span>
#include <string>

namespace korvane::session {

inline std::string sequence_list_text(std::span<const std::uint32_t> sequences) {
    return fmt::format("[{}]", fmt::join(sequences, ", "));
}

}  // namespace korvane::session
