/*
 * Packs the client's trade and vendor actions. Buy and sell share one layout: a u32 value, then
 * the entry list through write_list, with each entry as two u32 values. Accepting a trade writes a
 * u32, a u64 and four more u32 fields in that order.
 */
#include "korvane/protocol/messages/trade/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void VendorTradeEntry::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void BuyActionData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_list(out, entries);
}

void SellActionData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_list(out, entries);
}

void OpenTradeNegotiationsActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void AddToTradeActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void AcceptTradeActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u64(out, wide_value);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
    put_u32(out, value_e);
}

}  // namespace korvane::protocol
