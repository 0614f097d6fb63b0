/*
 * Serializes spell actions. A targeted cast writes two u32s, an untargeted cast and a spell
 * removal write one u32 each, and a mana query writes only the item's object id.
 */
#include "korvane/protocol/messages/magic/actions.hpp"

namespace korvane::protocol {

void CastTargetedSpellActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void CastUntargetedSpellActionData::pack(Bytes& out) const {
    put_u32(out, value);
}

void RemoveSpellFromBookActionData::pack(Bytes& out) const {
    put_u32(out, value);
}

void QueryItemManaActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

}  // namespace korvane::protocol
