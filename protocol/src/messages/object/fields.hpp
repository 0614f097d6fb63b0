#pragma once
// Writers for optional fields shared by the object records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol::object_fields {

// Writes a present id packed against `base`; an absent one as the packed number 0 (00 00).
inline void write_packed_data_id(Bytes& out, const std::optional<std::uint32_t>& id,
                                 std::uint32_t base) {
    if (id) {
        protocol::write_packed_data_id(out, *id, base);
    } else {
        write_absent_packed_id(out);
    }
}

// Writes a present text, or the empty text when absent.
inline void write_string16(Bytes& out, const std::optional<std::string>& text) {
    protocol::write_string16(out, text ? std::string_view(*text) : std::string_view());
}

// Writes a present nested record; nothing when absent.
template <Packable Record>
void pack_if_present(Bytes& out, const std::optional<Record>& record) {
    if (record) record->pack(out);
}

}  // namespace korvane::protocol::object_fields
