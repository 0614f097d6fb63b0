/*
 * Packs trade events sent to the client, including the vendor approach record. That record writes
 * its fixed values and the text, then each item (value, object id and the description's fields)
 * through write_list, and ends with pad_to_4.
 */
#include "korvane/protocol/messages/trade/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void ApproachVendorEventData::Item::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    object_id.pack(out);
    description.pack_fields(out);
}

void ApproachVendorEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    for (const auto value : values) put_u32(out, value);
    // write_string16 converts non-ASCII text to Windows-1252 before the length is taken, so the
    // prefix counts converted bytes.
    write_string16(out, text);
    write_list(out, items);
    pad_to_4(out);
}

void RegisterTradeEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_f64(out, wide_value);
}

void OpenTradeEventData::pack(Bytes& out) const { object_id.pack(out); }

void CloseTradeEventData::pack(Bytes& out) const { put_u32(out, value); }

void AddToTradeEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void TradeFailureEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

}  // namespace korvane::protocol
