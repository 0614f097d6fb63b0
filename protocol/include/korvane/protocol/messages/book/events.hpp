#pragma once
// Book events: the contents of a book and of one of its pages.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// One page of a book. The third text is written only when `flag` is set, then as an empty text
// if it is absent; when `flag` is clear it is left out even if present.
struct BookPageData {
    std::uint32_t value_a = 0;
    std::string text_a{};
    std::string text_b{};
    std::uint32_t value_b = 0;
    bool flag = false;            // written as u32 0 or 1
    std::uint8_t byte_value = 0;  // written widened to u32
    std::optional<std::string> text_c{};

    void pack(Bytes& out) const;
};

// A book's contents: four u32 values, a u32-counted list of pages, a text, a u32 and a text.
struct BookDataResponseEventData {
    std::array<std::uint32_t, 4> values{};
    std::vector<BookPageData> pages{};
    std::string text_a{};
    std::uint32_t value = 0;
    std::string text_b{};

    void pack(Bytes& out) const;
};

// One page of a book, after two u32 values.
struct BookPageDataResponseEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    BookPageData page{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
