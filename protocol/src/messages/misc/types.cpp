/*
 * Serializes the server name, content check and boot-account payloads, each in field order.
 */
#include "korvane/protocol/messages/misc/types.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void ServerNameData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value_a);
    put_u32(out, value_b);
    write_string16(out, text);
}

void ContentCheckEntry::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    // Writes the stored count field, not values.size(), so nothing here keeps the two in step.
    put_u32(out, count);
    for (const auto v : values) put_u32(out, v);
}

void ContentCheckResponseData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_list(out, entries);
}

void BootAccountData::pack(Bytes& out) const {
    // An absent text writes nothing at all, leaving an empty body.
    if (text) write_string16(out, *text);
}

}  // namespace korvane::protocol
