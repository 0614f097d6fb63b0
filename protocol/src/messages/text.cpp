/*
 * Decodes one UTF-8 code point at a time. The first continuation byte is checked against a range
 * that depends on the lead byte, and later ones are checked as plain continuations. Invalid leads
 * and broken sequences yield U+FFFD.
 */
#include "text.hpp"

namespace korvane::protocol::text {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t next_code_point(std::string_view s, std::size_t& i) noexcept {
    // The caller must ensure i < s.size(), because this read is unchecked.
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // no overlong forms
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        // Leads 0x80-0xC1 and 0xF5-0xFF are rejected after consuming only that byte.
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return kReplacement;
        const auto c = static_cast<unsigned char>(s[i]);
        // A bad byte is not consumed, so it starts the next decode.
        if (k == 0 ? (c < lo || c > hi) : !is_continuation(c)) return kReplacement;
        // For example, E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace korvane::protocol::text
