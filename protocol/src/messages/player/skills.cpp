/*
 * Packs one creature skill as id, short_a, a constant u16 of 1, four u32 values and an f64.
 */
#include "korvane/protocol/messages/player/skills.hpp"

namespace korvane::protocol {

void CreatureSkill::pack(Bytes& out) const {
    put_u32(out, id);
    put_u16(out, short_a);
    put_u16(out, 1);
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
    put_f64(out, wide_a);
}

}  // namespace korvane::protocol
