/*
 * Serializes combat actions. The two attack actions write three u32s each and the combat mode
 * change writes one u32. The health query writes only its object id, through that id's own pack.
 */
#include "korvane/protocol/messages/combat/actions.hpp"

namespace korvane::protocol {

void TargetedMeleeAttackActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void TargetedMissileAttackActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void ChangeCombatModeActionData::pack(Bytes& out) const {
    put_u32(out, value);
}

void QueryHealthActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

}  // namespace korvane::protocol
