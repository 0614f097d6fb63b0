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
    write_string16(out, text);
    write_list(out, items);
    pad_to_4(out);
}

}  // namespace korvane::protocol
