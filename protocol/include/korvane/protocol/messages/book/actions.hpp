#pragma once
// Book requests.

#include <cstdint>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A request for one page of a book: two u32 values.
struct BookPageDataActionData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
