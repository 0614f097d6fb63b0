/*
 * Encodes strings and packed ids for outgoing messages. Text is sent as Windows-1252 behind a
 * 16-bit length, which becomes a 0xFFFF marker plus a 32-bit length when the text is long, and is
 * then padded. Code points with no Windows-1252 byte become decimal character references. Packed
 * ids store their offset from a base in one or two 16-bit words, and any value that cannot be
 * encoded throws through refuse_pack.
 */
#include "korvane/protocol/messages/utils.hpp"

#include <optional>

#include "text.hpp"

namespace korvane::protocol {
namespace {

// Code points of the Windows-1252 bytes 0x80-0x9F (0 where the byte is unassigned and keeps
// its C1 control code point).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of `cp`, or nothing when it has none.
std::optional<std::uint8_t> windows_1252_byte(char32_t cp) {
    // Code points below 0x80 and from 0xA0 to 0xFF equal their byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
    // In 0x80-0x9F only the unassigned slots map to themselves. An assigned slot such as 0x80
    // falls through, is not found in the table and so has no byte.
    if (cp <= 0x9F && kHighControls[cp - 0x80] == 0) return static_cast<std::uint8_t>(cp);
    // This is a reverse lookup over the 32 slots: U+20AC is found at slot 0 and becomes byte 0x80.
    for (std::uint8_t i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

bool is_ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string to_windows_1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = text::next_code_point(text, i);
        if (const auto byte = windows_1252_byte(cp)) {
            out.push_back(static_cast<char>(*byte));
        } else {
            // For example, U+4E2D is written as "&#20013;", and a malformed sequence decodes to
            // U+FFFD and becomes "&#65533;".
            fmt::format_to(std::back_inserter(out), "&#{};", static_cast<std::uint32_t>(cp));
        }
    }
    return out;
}

void write_length_prefixed(Bytes& out, std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        refuse_pack(fmt::format("string of {} bytes is too long to pack", bytes.size()));
    }
    // 0xFFFF is reserved as the marker for a 32-bit length, so short lengths stop at 0xFFFE.
    if (bytes.size() <= 0xFFFE) {
        put_u16(out, static_cast<std::uint16_t>(bytes.size()));
    } else {
        put_u16(out, 0xFFFF);
        put_u32(out, static_cast<std::uint32_t>(bytes.size()));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    pad_to_4(out);
}

}  // namespace

void refuse_pack(std::string message) { throw PackError(message); }

void write_string16(Bytes& out, std::string_view text) {
    // ASCII is its own Windows-1252 form: no conversion buffer needed.
    if (is_ascii(text)) {
        write_length_prefixed(out, text);
    } else {
        write_length_prefixed(out, to_windows_1252(text));
    }
}

void write_packed_data_id(Bytes& out, std::uint32_t value, std::uint32_t base) {
    // Unsigned subtraction wraps, so a value below base gives a large d and is refused.
    const std::uint32_t d = value - base;
    if (d >= 0x80000000u) {
        refuse_pack(fmt::format("packed id {:#x} - base {:#x} = {:#x} does not fit 31 bits", value,
                                base, d));
    }
    // For example, base 0x04000000 and value 0x04012345 give d = 0x12345, written as 0x8001 then
    // 0x2345. The top bit of the first word marks the two-word form.
    if (d <= 0x7FFF) {
        put_u16(out, static_cast<std::uint16_t>(d));
    } else {
        put_u16(out, static_cast<std::uint16_t>((d >> 16) | 0x8000));
        put_u16(out, static_cast<std::uint16_t>(d));
    }
}

}  // namespace korvane::protocol
