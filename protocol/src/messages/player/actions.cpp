/*
 * Packs client action payloads for raising and training character stats, setting a character
 * option, and swearing or breaking allegiance. Each payload has a fixed layout: two u32 fields in
 * declaration order, or a lone object id.
 */
#include "korvane/protocol/messages/player/actions.hpp"

namespace korvane::protocol {

void RaiseAttributeActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void RaiseSkillActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void RaiseVitalActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void TrainSkillActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void SetSingleCharacterOptionActionData::pack(Bytes& out) const {
    put_u32(out, value);
    put_u32(out, byte_value);
}

void SwearAllegianceActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void BreakAllegianceActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

}  // namespace korvane::protocol
