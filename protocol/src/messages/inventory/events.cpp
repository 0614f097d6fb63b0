/*
 * Serializes inventory events. The view-contents event writes its u32 value and then its entries
 * through write_list, and each entry packs as two u32s. The other events write fixed u32 fields,
 * except closing a ground container, which writes only an object id.
 */
#include "korvane/protocol/messages/inventory/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void ViewContentsEventData::Entry::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void ViewContentsEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_list(out, entries);
}

void InventoryPutObjInContainerEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
}

void CloseGroundContainerEventData::pack(Bytes& out) const { object_id.pack(out); }

void WieldObjectEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void InventoryServerSaveFailedEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

}  // namespace korvane::protocol
