/*
 * Writes strings as UTF-16 behind a 1- or 2-byte count of code units, and packs chat service
 * messages. A message holds one of four payload forms; its size words come before the payload, so
 * each form has a size function kept beside its packer, and std::visit dispatches both. The
 * channel-settings event writes absent optional values as 0.
 */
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
        // Code points from U+10000 up become a surrogate pair; U+1F600 gives 0xF600, so D800+0x3D
        // = D83D and DC00+0x200 = DE00.
        if (cp < 0x10000) {
            unit(static_cast<std::uint16_t>(cp));
        } else {
            unit(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
}

// The number of bytes write_utf16_string appends for `text`.
std::size_t utf16_string_size(std::string_view text) {
    std::size_t n = 0;
    for_each_utf16_unit(text, [&](std::uint16_t) { ++n; });
    // This matches the prefix in write_utf16_string: 200 units take a 2-byte count, giving 2 + 400
    // = 402 bytes.
    return (n < 0x80 ? 1 : 2) + 2 * n;
}

// Each payload form's byte count and wire form, kept side by side so the two agree; the size
// words in front of the payload are written before it, so the count cannot come from packing.
std::size_t payload_size(const ChatServiceTwoTextsPayload& p) {
    // 4 bytes for value_a, then the two strings, then 16 bytes for the four trailing u32 values.
    return 4 + utf16_string_size(p.text_a) + utf16_string_size(p.text_b) + 16;
}
void pack_payload(Bytes& out, const ChatServiceTwoTextsPayload& p) {
    put_u32(out, p.value_a);
    write_utf16_string(out, p.text_a);
    write_utf16_string(out, p.text_b);
    put_u32(out, p.value_b);
    put_u32(out, p.value_c);
    put_u32(out, p.value_d);
    put_u32(out, p.value_e);
}

std::size_t payload_size(const ChatServiceOneTextPayload& p) {
    // 16 bytes for the four words ahead of the text (value_a, 2, 2, value_b), and 16 for the four
    // after it.
    return 16 + utf16_string_size(p.text) + 16;
}
void pack_payload(Bytes& out, const ChatServiceOneTextPayload& p) {
    put_u32(out, p.value_a);
    put_u32(out, 2);
    put_u32(out, 2);
    put_u32(out, p.value_b);
    write_utf16_string(out, p.text);
    put_u32(out, p.value_c);
    put_u32(out, p.value_d);
    put_u32(out, p.value_e);
    put_u32(out, p.value_f);
}

std::size_t payload_size(const ChatServiceFourValuesPayload&) {
    return 16;
}
void pack_payload(Bytes& out, const ChatServiceFourValuesPayload& p) {
    for (const auto v : p.values) put_u32(out, v);
}

std::size_t payload_size(const ChatServiceRawPayload& p) {
    return p.bytes.size();
}
void pack_payload(Bytes& out, const ChatServiceRawPayload& p) {
    put_bytes(out, p.bytes);
}

}  // namespace

void write_utf16_string(Bytes& out, std::string_view text) {
    std::size_t n = 0;
    for_each_utf16_unit(text, [&](std::uint16_t) { ++n; });
    // The 2-byte form uses its top bit as a marker, which leaves 15 bits, so at most 0x7FFF units
    // fit.
    const auto count = checked_count<std::uint16_t>(n, "UTF-16 string code units", 0x7FFF);
    if (count < 0x80) {
        put_u8(out, static_cast<std::uint8_t>(count));
    } else {
        // Example: 300 units (0x12C) is written as the bytes 0x81 then 0x2C.
        put_u8(out, static_cast<std::uint8_t>((count >> 8) | 0x80));
        put_u8(out, static_cast<std::uint8_t>(count));
    }
    out.reserve(out.size() + 2 * n);
    for_each_utf16_unit(text, [&](std::uint16_t unit) { put_u16(out, unit); });
}

void ChatServiceMessageData::pack(Bytes& out) const {
    PackGuard guard(out);
    // The cap keeps size + 40 within a u32. A payload that still refuses while packing, such as a
    // string over 0x7FFF units, is trimmed back by the guard.
    const auto size = checked_count<std::uint32_t>(
        std::visit([](const auto& p) { return payload_size(p); }, payload),
        "chat service payload bytes", 0xFFFFFFFF - 40);
    // A 16-byte four-values payload is written as 56 here and as 24 in the second size word.
    put_u32(out, size + 40);
    for (const auto v : header) put_u32(out, v);
    put_u32(out, size + 8);
    std::visit([&out](const auto& p) { pack_payload(out, p); }, payload);
}

void SetChatServiceChannelsEventData::pack(Bytes& out) const {
    put_u32(out, value_a.value_or(0));
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
    put_u32(out, value_e);
    put_u32(out, value_f);
    put_u32(out, value_g.value_or(0));
    put_u32(out, value_h);
    put_u32(out, value_i);
    put_u32(out, value_j);
}

}  // namespace korvane::protocol
