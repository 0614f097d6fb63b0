/*
 * Serializes inventory payloads. Set-stack-size writes one leading byte and then three u32s, with
 * no padding between them.
 */
#include "korvane/protocol/messages/inventory/types.hpp"

namespace korvane::protocol {

void InventoryRemoveObjectData::pack(Bytes& out) const {
    object_id.pack(out);
}

void SetStackSizeData::pack(Bytes& out) const {
    put_u8(out, leading_byte);
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

}  // namespace korvane::protocol
