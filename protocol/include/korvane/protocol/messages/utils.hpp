#pragma once
// Pack primitives shared by every game record: strings, packed identifiers, alignment, counts,
// property tables, and the guard that keeps a refused pack from leaving bytes behind.
//
// Every writer appends to the caller's buffer and never rewrites bytes already there. A value
// that a length or count field cannot hold is refused with PackError, never written truncated.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {

// Restores the buffer to its length on entry when a pack is abandoned by an exception, so a
// refused record leaves the caller's buffer exactly as it was. Declare one at the top of every
// packer that can throw.
class PackGuard {
public:
    explicit PackGuard(Bytes& out) noexcept
        : out_(out), size_(out.size()), exceptions_(std::uncaught_exceptions()) {}
    ~PackGuard() {
        if (std::uncaught_exceptions() > exceptions_) out_.resize(size_);
    }
    PackGuard(const PackGuard&) = delete;
    PackGuard& operator=(const PackGuard&) = delete;

private:
    Bytes& out_;
    std::size_t size_;
    int exceptions_;
};

// Throws PackError with `message`.
[[noreturn]] void refuse_pack(std::string message);

// The value of a required field; refuses with `message` when it is absent.
template <class T>
const T& required(const std::optional<T>& field, const char* message) {
    if (!field) refuse_pack(message);
    return *field;
}

// `n` as a count of type Count; refuses (naming `what`) when the count field cannot hold it.
template <std::unsigned_integral Count>
Count checked_count(std::size_t n, std::string_view what,
                    std::size_t max = std::numeric_limits<Count>::max()) {
    if (n > max) refuse_pack(fmt::format("{}: {} does not fit a count field of at most {}", what, n, max));
    return static_cast<Count>(n);
}

// Appends zero bytes until the whole buffer's length is a multiple of 4.
inline void pad_to_4(Bytes& out) { out.resize((out.size() + 3) & ~std::size_t{3}, 0); }

// Writes `text` (UTF-8; invalid bytes read as U+FFFD) as Windows-1252: u16 length (or 0xFFFF
// then a u32 length from 0xFFFF bytes on), the bytes, then padding to 4. A character without a
// Windows-1252 byte becomes "&#<decimal code point>;". The five bytes Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) are written for U+0081, U+008D, U+008F, U+0090 and
// U+009D, as the WHATWG windows-1252 mapping does, so such text survives a round trip.
void write_string16(Bytes& out, std::string_view text);

// Writes value - base (mod 2^32) as a packed number: 2 bytes up to 0x7FFF, otherwise two u16
// words, high word first with bit 15 set. Refuses a difference of 0x80000000 or more.
void write_packed_data_id(Bytes& out, std::uint32_t value, std::uint32_t base);

// The packed-number encoding with base 0.
inline void write_packed_class_id(Bytes& out, std::uint32_t value) {
    write_packed_data_id(out, value, 0);
}

// The packed number 0 (bytes 00 00): how an absent packed identifier is written.
inline void write_absent_packed_id(Bytes& out) { put_u16(out, 0); }

// Writes a map keyed by u32 as a property table: u16 entry count, u16 bucket count, then each
// entry as its u32 key and `write_value(out, value)`, ordered by (key % bucket_count, key).
// Refuses 65,536 or more entries.
template <class Map, class WriteValue>
void write_property_table(Bytes& out, const Map& map, std::uint16_t bucket_count,
                          WriteValue&& write_value) {
    PackGuard guard(out);
    put_u16(out, checked_count<std::uint16_t>(map.size(), "property table"));
    put_u16(out, bucket_count);
    // Map keys are unique, so (bucket, key) is a total order.
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [bucket_count](auto* a, auto* b) {
        return std::pair(a->first % bucket_count, a->first) <
               std::pair(b->first % bucket_count, b->first);
    });
    for (const auto* entry : entries) {
        put_u32(out, entry->first);
        write_value(out, entry->second);
    }
}

// Value writers for the common property-table encodings.
namespace property_value {
inline void i32(Bytes& out, std::int32_t v) { put_i32(out, v); }
inline void i64(Bytes& out, std::int64_t v) { put_i64(out, v); }
inline void f64(Bytes& out, double v) { put_f64(out, v); }
inline void boolean(Bytes& out, bool v) { put_u32(out, v ? 1 : 0); }
inline void u32(Bytes& out, std::uint32_t v) { put_u32(out, v); }
inline void string(Bytes& out, const std::string& v) { write_string16(out, v); }
}  // namespace property_value

// Writes each element of `items` with its own `pack` after a u32 count.
template <class Range>
void write_list(Bytes& out, const Range& items) {
    PackGuard guard(out);
    put_u32(out, checked_count<std::uint32_t>(std::size(items), "list"));
    for (const auto& item : items) item.pack(out);
}

}  // namespace korvane::protocol
