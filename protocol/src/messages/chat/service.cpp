#include "korvane/protocol/messages/chat/service.hpp"

#include "../text.hpp"
#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {
namespace {

// Calls `unit(code_unit)` for each UTF-16 code unit of `text`.
template <class Unit>
void for_each_utf16_unit(std::string_view text, Unit&& unit) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = text::next_code_point(text, i);
        if (cp < 0x10000) {
            unit(static_cast<std::uint16_t>(cp));
        } else {
            unit(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
}

}  // namespace

void write_utf16_string(Bytes& out, std::string_view text) {
    std::size_t n = 0;
    for_each_utf16_unit(text, [&](std::uint16_t) { ++n; });
    const auto count = checked_count<std::uint16_t>(n, "UTF-16 string code units", 0x7FFF);
    if (count < 0x80) {
        put_u8(out, static_cast<std::uint8_t>(count));
    } else {
        put_u8(out, static_cast<std::uint8_t>((count >> 8) | 0x80));
        put_u8(out, static_cast<std::uint8_t>(count));
    }
    out.reserve(out.size() + 2 * n);
    for_each_utf16_unit(text, [&](std::uint16_t unit) { put_u16(out, unit); });
}

}  // namespace korvane::protocol
