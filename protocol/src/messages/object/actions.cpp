/*
 * Serializes object actions. Use and identify write only the object id through its own pack, and
 * use-with-target writes two u32s.
 */
#include "korvane/protocol/messages/object/actions.hpp"

namespace korvane::protocol {

void UseActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void UseWithTargetActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void IdentifyObjectActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

}  // namespace korvane::protocol
